#pragma once

// The small object interfaces through which the launcher (the file managers' stand-in for a
// shell) and the context-menu library talk: reference-counted objects with interface
// identifiers and result codes, laid out as the in-process server model has them. Plain C++
// only, so the launcher needs nothing else.

#include <cstdint>
#include <cstring>

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;

inline bool operator==(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IShellExtInit = {
    0x000214E8, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IContextMenu = {
    0x000214E4, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The menu class of libzv_shell.so.
inline constexpr CLSID CLSID_ZVMenu = {
    0x80B24D00, 0xA189, 0x4893, {0xAD, 0x80, 0xD4, 0x8E, 0xA3, 0x38, 0x66, 0x1B}};

struct IUnknown {
    virtual HRESULT QueryInterface(const IID& riid, void** ppv) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& riid, void** ppv) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr std::uint32_t CF_HDROP = 15;

// The selection the file manager hands over.
struct IDataObject : IUnknown {
    // Whether the object holds data in the format (only CF_HDROP is asked for).
    virtual HRESULT GetData(std::uint32_t format) = 0;
    // As the drop-file query: index 0xFFFFFFFF gives the item count; otherwise copies at most
    // size - 1 bytes of the item's path and a terminating zero into buffer (when not null)
    // and gives the path's whole length in bytes.
    virtual std::uint32_t DragQueryFile(std::uint32_t index, char* buffer, std::uint32_t size) = 0;

protected:
    ~IDataObject() = default;
};

struct IShellExtInit : IUnknown {
    virtual HRESULT Initialize(const char* folder, IDataObject* dataObject, void* progIdKey) = 0;

protected:
    ~IShellExtInit() = default;
};

// The menu a handler adds its items to.
struct IMenuSink {
    virtual bool InsertMenuItem(std::uint32_t position, std::uint32_t id, const char* text) = 0;

protected:
    ~IMenuSink() = default;
};

// A verb whose value is below 0x10000 is a command offset, anything else a verb text.
struct TInvokeCommandInfo {
    std::uint32_t cbSize = sizeof(TInvokeCommandInfo);
    std::uint32_t fMask = 0;
    // The window that invoked the command (none here: the file manager runs apart).
    void* hwnd = nullptr;
    const char* lpVerb = nullptr;
    // Set by the handler: true when the list reached the program.
    bool Delivered = false;
};

inline const char* MakeIntVerb(std::uint32_t offset) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(offset));
}

inline constexpr std::uint32_t GCS_VERBA = 0;
inline constexpr std::uint32_t GCS_HELPTEXTA = 1;
inline constexpr std::uint32_t GCS_VALIDATEA = 2;

struct IContextMenu : IUnknown {
    virtual HRESULT QueryContextMenu(IMenuSink* menu, std::uint32_t indexMenu,
                                     std::uint32_t idCmdFirst, std::uint32_t idCmdLast,
                                     std::uint32_t flags) = 0;
    virtual HRESULT InvokeCommand(TInvokeCommandInfo* pici) = 0;
    virtual HRESULT GetCommandString(std::uintptr_t idCmd, std::uint32_t type,
                                     std::uint32_t* reserved, char* name, std::uint32_t cchMax) = 0;

protected:
    ~IContextMenu() = default;
};

// The four exports of libzv_shell.so.
using TDllGetClassObject = HRESULT (*)(const CLSID& rclsid, const IID& riid, void** ppv);
using TDllCanUnloadNow = HRESULT (*)();
using TDllRegisterServer = HRESULT (*)();
using TDllUnregisterServer = HRESULT (*)();
