// DllRegisterServer and DllUnregisterServer: the provider's class and its
// thumbnail handler keys for the file types it draws, in the machine's classes
// (HKLM\Software\Classes) for everyone when the caller may write them (regsvr32
// run as administrator), else in the current user's (HKCU\Software\Classes),
// which need no administrator. The installer writes the same keys itself.
// For every type only the thumbnail handler key is written: .scr is the
// screen saver's type, and what such a file opens with, and how it runs,
// stays the system's.
#include <windows.h>
#include <shlobj.h>

#include <cwchar>
#include <string>

#include "explorer/module_count.h"
#include "explorer/thumbnail_provider.h"

namespace {

constexpr const wchar_t* kClasses = L"Software\\Classes\\";
constexpr const wchar_t* kHandlerKey = L"\\shellex\\{e357fccd-a995-4576-b01f-234630154e96}";
constexpr const wchar_t* kTypes[] = {L".dsk", L".scr", L".win", L".go1", L".spr"};
constexpr const wchar_t* kDescription = L"Quorvel Picture Viewer thumbnails";

std::wstring ClassKey() {
    return std::wstring(kClasses) + L"CLSID\\" + kThumbnailProviderClassText;
}
std::wstring HandlerKey(const wchar_t* type) { return kClasses + std::wstring(type) + kHandlerKey; }

// The roots whose classes hold the keys, the machine's first.
const HKEY kRoots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};

// Sets the value `name` (nullptr: the key's default) of the key `path` under
// `root`, creating the key.
HRESULT SetText(HKEY root, const std::wstring& path, const wchar_t* name,
                const std::wstring& text) {
    HKEY key;
    LONG status =
        RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
    status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            DWORD((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return HRESULT_FROM_WIN32(status);
}

// Whether the default value of the key `path` is the provider's class.
bool IsOurHandler(HKEY root, const std::wstring& path) {
    wchar_t text[64] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return false;
    return _wcsicmp(text, kThumbnailProviderClassText) == 0;
}

// Deletes the key `path` when it holds neither keys nor values.
void DeleteIfEmpty(HKEY root, const std::wstring& path) {
    HKEY key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
    DWORD keys = 1, values = 1;
    LONG status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values,
                                   nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && keys == 0 && values == 0) RegDeleteKeyW(root, path.c_str());
}

// Removes the keys under `root`: the handler keys that name the provider (and
// the keys above them that are left empty), and the class.
LONG Unregister(HKEY root) {
    for (const wchar_t* type : kTypes) {
        std::wstring handler = HandlerKey(type);
        if (IsOurHandler(root, handler)) RegDeleteKeyW(root, handler.c_str());
        DeleteIfEmpty(root, kClasses + std::wstring(type) + L"\\shellex");
        DeleteIfEmpty(root, kClasses + std::wstring(type));
    }
    return RegDeleteTreeW(root, ClassKey().c_str());
}

// Writes the keys under `root`.
HRESULT Register(HKEY root, const wchar_t* path) {
    std::wstring server = ClassKey() + L"\\InprocServer32";
    HRESULT result = SetText(root, ClassKey(), nullptr, kDescription);
    if (SUCCEEDED(result)) result = SetText(root, server, nullptr, path);
    if (SUCCEEDED(result)) result = SetText(root, server, L"ThreadingModel", L"Apartment");
    for (const wchar_t* type : kTypes)
        if (SUCCEEDED(result))
            result = SetText(root, HandlerKey(type), nullptr, kThumbnailProviderClassText);
    return result;
}

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    HRESULT result = S_OK;
    for (HKEY root : kRoots) {
        LONG status = Unregister(root);
        // The machine's keys may be beyond a user's reach, and need not be there.
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND &&
            !(root == HKEY_LOCAL_MACHINE && status == ERROR_ACCESS_DENIED))
            result = HRESULT_FROM_WIN32(status);
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return result;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(ModuleHandle(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return E_FAIL;
    HRESULT result = Register(HKEY_LOCAL_MACHINE, path);
    if (result == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)) {
        Unregister(HKEY_LOCAL_MACHINE);
        result = Register(HKEY_CURRENT_USER, path);
    }
    if (FAILED(result)) {
        DllUnregisterServer();
        return result;
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return S_OK;
}
