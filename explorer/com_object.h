// What every COM object of the DLL shares: its reference count, and its part
// of the module's count, which keeps the DLL loaded while the object lives.
#ifndef QPV_EXPLORER_COM_OBJECT_H
#define QPV_EXPLORER_COM_OBJECT_H

#include <windows.h>

#include "explorer/module_count.h"

// An object's references, counted from one at its making, from any thread.
class ComReferences {
public:
    ComReferences() { ModuleAddRef(); }
    ~ComReferences() { ModuleRelease(); }
    ComReferences(const ComReferences&) = delete;
    ComReferences& operator=(const ComReferences&) = delete;

    ULONG Add() { return ULONG(InterlockedIncrement(&count_)); }
    // The references left; the object deletes itself at none.
    ULONG Drop() { return ULONG(InterlockedDecrement(&count_)); }

private:
    LONG count_ = 1;
};

// Gives `self` as the interface asked for in QueryInterface: `*object` is it
// with a reference added, or nullptr and E_NOINTERFACE when `self` is nullptr.
template <typename Interface>
HRESULT HandOut(Interface* self, void** object) {
    *object = self;
    if (self == nullptr) return E_NOINTERFACE;
    self->AddRef();
    return S_OK;
}

#endif
