// The DLL's entry points: DllMain, the class factory that DllGetClassObject
// gives, DllCanUnloadNow, and (registration.cpp) DllRegisterServer and
// DllUnregisterServer. The exports are named in quorvel-thumbnails.def.
#include <windows.h>
#include <unknwn.h>

#include <new>

#include "explorer/com_object.h"
#include "explorer/module_count.h"
#include "explorer/thumbnail_provider.h"

namespace {

HMODULE gModule = nullptr;
// Changed from any thread, so it is touched only through the interlocked functions.
LONG gModuleReferences = 0;

// Lives on the heap and deletes itself at its last release. Its reference member also counts it in
// the module, from construction to destruction.
class ClassFactory final : public IClassFactory {
public:
    IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        bool known = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory);
        return HandOut(known ? static_cast<IClassFactory*>(this) : nullptr, object);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return references_.Add(); }
    IFACEMETHODIMP_(ULONG) Release() override {
        // Held in a local because the object, and its count with it, may be gone before the
        // return.
        ULONG left = references_.Drop();
        if (left == 0) delete this;
        return left;
    }

    IFACEMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return CreateThumbnailProvider(iid, object);
    }
    IFACEMETHODIMP LockServer(BOOL lock) override {
        // A lock raises the module's count without an object, so DllCanUnloadNow answers S_FALSE
        // until the matching unlock.
        if (lock)
            ModuleAddRef();
        else
            ModuleRelease();
        return S_OK;
    }

private:
    ComReferences references_;
};

}  // namespace

void ModuleAddRef() { InterlockedIncrement(&gModuleReferences); }
void ModuleRelease() { InterlockedDecrement(&gModuleReferences); }
// Exchanging 0 for 0 changes nothing and returns the current count, which makes this an atomic
// read.
bool ModuleInUse() { return InterlockedCompareExchange(&gModuleReferences, 0, 0) != 0; }
HMODULE ModuleHandle() { return gModule; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Kept for ModuleHandle, through which registration finds the DLL's path.
    if (reason == DLL_PROCESS_ATTACH) gModule = instance;
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(rclsid, kThumbnailProviderClass)) return CLASS_E_CLASSNOTAVAILABLE;
    ClassFactory* factory = new (std::nothrow) ClassFactory();
    if (factory == nullptr) return E_OUTOFMEMORY;
    HRESULT result = factory->QueryInterface(iid, object);
    // The factory starts with one reference and a successful QueryInterface makes it two, so this
    // leaves the caller's one. After a failed query the count falls from 1 to 0 and the factory is
    // deleted.
    factory->Release();
    return result;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return ModuleInUse() ? S_FALSE : S_OK; }
