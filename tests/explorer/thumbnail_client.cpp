// A COM client of the thumbnail provider, as Explorer is one, run under Wine
// by explorer_thumbnail_test:
//
//   thumbnail_client DLL REPEATS SIDE:FILE...
//
// registers DLL (its DllRegisterServer), then for each FILE creates a provider
// with CoCreateInstance, initialises it with a stream on the file's bytes
// (SHCreateMemStream) and asks for a thumbnail of SIDE pixels. It prints a
// line for each: "FILE SIDE ok WIDTH HEIGHT" with the pixels in FILE.SIDE.rgb
// (8-bit red, green, blue, top row first), or "FILE SIDE refused HRESULT".
// Then "failing-stream refused HRESULT" for a stream whose reads fail;
// "short-reads same" when every file read in short reads draws the same;
// "threads same" when four threads at once draw every file as the first pass
// did; "time FILE SIDE MILLISECONDS" over REPEATS thumbnails each;
// "can-unload S_FALSE S_OK" for DllCanUnloadNow with a provider alive and
// after; and "unregistered HRESULT" for CoCreateInstance once
// DllUnregisterServer has run. Exit status 0 when the registration and all
// the steps could be run.
#include <windows.h>
#include <objbase.h>
#include <propsys.h>
#include <shlwapi.h>
#include <thumbcache.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const CLSID kProvider = {
    0x741dd913, 0x6938, 0x44bf, {0xb4, 0x8c, 0x18, 0x9a, 0xce, 0xb7, 0x5a, 0xc5}};

struct Item {
    std::string file;
    UINT side;
    std::vector<BYTE> bytes;
};

struct Thumbnail {
    HRESULT result;
    LONG width;
    LONG height;
    std::vector<BYTE> rgb;
};

// The bitmap's pixels as RGB, top row first, read back through GetDIBits
// (which turns a bitmap either way up into the rows asked for); false unless
// it is a 32-bit DIB section.
bool BitmapPixels(HBITMAP bitmap, Thumbnail* out) {
    DIBSECTION section{};
    if (GetObjectW(bitmap, sizeof(section), &section) != int(sizeof(section))) return false;
    if (section.dsBmih.biBitCount != 32 || section.dsBm.bmBits == nullptr) return false;
    out->width = section.dsBm.bmWidth;
    out->height = section.dsBm.bmHeight;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = out->width;
    info.bmiHeader.biHeight = -out->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<BYTE> bgra(size_t(out->width) * size_t(out->height) * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    int rows = GetDIBits(dc, bitmap, 0, UINT(out->height), bgra.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (rows != out->height) return false;
    for (size_t i = 0; i < bgra.size(); i += 4) {
        out->rgb.push_back(bgra[i + 2]);
        out->rgb.push_back(bgra[i + 1]);
        out->rgb.push_back(bgra[i]);
    }
    return true;
}

// The provider's thumbnail of `stream`, as Explorer asks for it.
Thumbnail Draw(IStream* stream, UINT side) {
    Thumbnail out{E_FAIL, 0, 0, {}};
    IInitializeWithStream* init = nullptr;
    out.result = CoCreateInstance(kProvider, nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IInitializeWithStream), reinterpret_cast<void**>(&init));
    if (FAILED(out.result)) return out;
    out.result = init->Initialize(stream, STGM_READ);
    IThumbnailProvider* provider = nullptr;
    if (SUCCEEDED(out.result))
        out.result =
            init->QueryInterface(__uuidof(IThumbnailProvider), reinterpret_cast<void**>(&provider));
    init->Release();
    if (FAILED(out.result)) return out;
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    out.result = provider->GetThumbnail(side, &bitmap, &alpha);
    provider->Release();
    if (SUCCEEDED(out.result) && (alpha != WTSAT_RGB || !BitmapPixels(bitmap, &out)))
        out.result = E_UNEXPECTED;
    if (bitmap != nullptr) DeleteObject(bitmap);
    return out;
}

Thumbnail DrawBytes(const Item& item) {
    IStream* stream = SHCreateMemStream(item.bytes.data(), UINT(item.bytes.size()));
    if (stream == nullptr) return Thumbnail{E_OUTOFMEMORY, 0, 0, {}};
    Thumbnail out = Draw(stream, item.side);
    stream->Release();
    return out;
}

// A stream made for the test: one whose every read fails, as one on a file
// that went away does, or one that gives at most 1,000 bytes a read, as a
// stream over a network may.
class TestStream final : public IStream {
public:
    explicit TestStream(const std::vector<BYTE>* bytes) : bytes_(bytes) {}

    IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IStream) &&
            !IsEqualIID(iid, IID_ISequentialStream)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    IFACEMETHODIMP_(ULONG) Release() override { return ULONG(InterlockedDecrement(&references_)); }
    IFACEMETHODIMP Read(void* to, ULONG wanted, ULONG* got) override {
        if (got != nullptr) *got = 0;
        if (bytes_ == nullptr) return STG_E_READFAULT;
        ULONG count = ULONG(std::min<size_t>({wanted, 1000, bytes_->size() - at_}));
        std::memcpy(to, bytes_->data() + at_, count);
        at_ += count;
        if (got != nullptr) *got = count;
        return count < wanted && at_ == bytes_->size() ? S_FALSE : S_OK;
    }
    IFACEMETHODIMP Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    IFACEMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return S_OK; }
    IFACEMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    IFACEMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    IFACEMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    IFACEMETHODIMP Revert() override { return E_NOTIMPL; }
    IFACEMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    IFACEMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    IFACEMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    IFACEMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    LONG references_ = 1;
    const std::vector<BYTE>* bytes_;
    size_t at_ = 0;
};

bool ReadBytes(const std::string& path, std::vector<BYTE>* bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    BYTE buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        bytes->insert(bytes->end(), buffer, buffer + got);
    std::fclose(file);
    return true;
}

bool WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

typedef HRESULT(STDAPICALLTYPE* Entry)();

// What one thread draws: every item, each compared with the first pass.
struct ThreadWork {
    const std::vector<Item>* items;
    const std::vector<Thumbnail>* first;
    bool same;
};

DWORD WINAPI DrawAll(void* parameter) {
    ThreadWork* work = static_cast<ThreadWork*>(parameter);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    work->same = true;
    for (size_t i = 0; i < work->items->size(); ++i) {
        Thumbnail again = DrawBytes((*work->items)[i]);
        const Thumbnail& first = (*work->first)[i];
        if (again.result != first.result || again.rgb != first.rgb) work->same = false;
    }
    CoUninitialize();
    return 0;
}

// Four threads, each in an apartment of its own, draw every item at once.
bool SameOnThreads(const std::vector<Item>& items, const std::vector<Thumbnail>& first) {
    std::vector<ThreadWork> work(4, ThreadWork{&items, &first, false});
    std::vector<HANDLE> threads;
    for (ThreadWork& w : work) {
        HANDLE thread = CreateThread(nullptr, 0, DrawAll, &w, 0, nullptr);
        if (thread != nullptr) threads.push_back(thread);
    }
    WaitForMultipleObjects(DWORD(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE thread : threads) CloseHandle(thread);
    bool same = threads.size() == work.size();
    for (const ThreadWork& w : work) same = same && w.same;
    return same;
}

// The DLL's entry point `name`.
Entry EntryOf(HMODULE dll, const char* name) {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: thumbnail_client DLL REPEATS SIDE:FILE...\n");
        return 2;
    }
    std::vector<Item> items;
    for (int i = 3; i < argc; ++i) {
        std::string argument = argv[i];
        size_t colon = argument.find(':');
        Item item{argument.substr(colon + 1), UINT(std::atoi(argument.c_str())), {}};
        if (colon == std::string::npos || !ReadBytes(item.file, &item.bytes)) {
            std::fprintf(stderr, "cannot read %s\n", argument.c_str());
            return 1;
        }
        items.push_back(item);
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE dll = LoadLibraryA(argv[1]);
    Entry registerServer = nullptr, unregisterServer = nullptr, canUnload = nullptr;
    if (dll != nullptr) {
        registerServer = EntryOf(dll, "DllRegisterServer");
        unregisterServer = EntryOf(dll, "DllUnregisterServer");
        canUnload = EntryOf(dll, "DllCanUnloadNow");
    }
    if (!registerServer || !unregisterServer || !canUnload || FAILED(registerServer())) {
        std::fprintf(stderr, "cannot register %s\n", argv[1]);
        return 1;
    }

    std::vector<Thumbnail> first;
    for (const Item& item : items) {
        first.push_back(DrawBytes(item));
        const Thumbnail& t = first.back();
        if (SUCCEEDED(t.result)) {
            std::string out = item.file + "." + std::to_string(item.side) + ".rgb";
            if (!WriteBytes(out, t.rgb)) return 1;
            std::printf("%s %u ok %ld %ld\n", item.file.c_str(), item.side, t.width, t.height);
        } else {
            std::printf("%s %u refused 0x%08lx\n", item.file.c_str(), item.side, t.result);
        }
    }
    TestStream failing(nullptr);
    std::printf("failing-stream refused 0x%08lx\n", Draw(&failing, 256).result);
    // Every file drawn again from a stream of short reads.
    bool trickled = true;
    for (size_t i = 0; i < items.size(); ++i) {
        TestStream trickling(&items[i].bytes);
        Thumbnail again = Draw(&trickling, items[i].side);
        trickled = trickled && again.result == first[i].result && again.rgb == first[i].rgb;
    }
    std::printf("short-reads %s\n", trickled ? "same" : "differ");
    std::printf("threads %s\n", SameOnThreads(items, first) ? "same" : "differ");

    int repeats = std::atoi(argv[2]);
    for (const Item& item : items) {
        auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < repeats; ++r) DrawBytes(item);
        std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        std::printf("time %s %u %.3f\n", item.file.c_str(), item.side,
                    repeats > 0 ? spent.count() / repeats : 0.0);
    }

    IUnknown* alive = nullptr;
    CoCreateInstance(kProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                     reinterpret_cast<void**>(&alive));
    HRESULT whileAlive = canUnload();
    if (alive != nullptr) alive->Release();
    HRESULT afterwards = canUnload();
    std::printf("can-unload %s %s\n", whileAlive == S_FALSE ? "S_FALSE" : "other",
                afterwards == S_OK ? "S_OK" : "other");

    unregisterServer();
    IUnknown* gone = nullptr;
    HRESULT result = CoCreateInstance(kProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&gone));
    if (gone != nullptr) gone->Release();
    std::printf("unregistered 0x%08lx\n", result);
    std::fflush(stdout);
    CoUninitialize();
    return 0;
}
