// The thumbnail provider: a COM object that Explorer initialises with a file's
// stream (IInitializeWithStream) and asks for its thumbnail
// (IThumbnailProvider).
#ifndef QPV_EXPLORER_THUMBNAIL_PROVIDER_H
#define QPV_EXPLORER_THUMBNAIL_PROVIDER_H

#include <windows.h>

// The provider's class: {741DD913-6938-44BF-B48C-189ACEB75AC5}.
extern const CLSID kThumbnailProviderClass;
constexpr const wchar_t* kThumbnailProviderClassText = L"{741DD913-6938-44BF-B48C-189ACEB75AC5}";

// Makes a provider and gives its interface `iid` in `object`.
HRESULT CreateThumbnailProvider(REFIID iid, void** object);

#endif
