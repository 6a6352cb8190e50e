// Basic Win32 value types that more than one area of the platform stand-in needs: integer
// widths, window and drawing handles, points, rectangles, sizes and colours.
// Written from the platform's public documentation; names and layouts follow it.
#pragma once

#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef char16_t WCHAR; // UTF-16 code unit, as the platform's wide calls use
typedef char CHAR;
typedef const char *LPCSTR;
typedef char *LPSTR;
typedef const WCHAR *LPCWSTR;
typedef WCHAR *LPWSTR;
typedef void *LPVOID;
typedef int *LPINT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque: each kind is a pointer to its own incomplete type, so that a pen cannot be
// passed where a font is asked for, while every GDI handle still converts to HGDIOBJ.
typedef void *HANDLE;
typedef struct HWND__ *HWND;
typedef struct HDC__ *HDC;
typedef void *HGDIOBJ;
typedef struct HPEN__ *HPEN;
typedef struct HBRUSH__ *HBRUSH;
typedef struct HFONT__ *HFONT;
typedef struct HBITMAP__ *HBITMAP;
typedef struct HRGN__ *HRGN;
typedef struct HENHMETAFILE__ *HENHMETAFILE;

typedef struct HINSTANCE__ *HINSTANCE;
typedef const WCHAR *PCWSTR;

// Results of the component and shell calls.
typedef int32_t HRESULT;
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
enum : HRESULT {
    S_OK = 0,
    S_FALSE = 1,
    E_FAIL = HRESULT(0x80004005u),
    E_INVALIDARG = HRESULT(0x80070057u),
    RPC_E_CHANGED_MODE = HRESULT(0x80010106u) // the thread was initialised in another mode
};

// Dialog results: the ids of the common buttons.
enum : int { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7, IDCLOSE = 8 };

// How a window is shown (ShowWindow, ShellExecuteA).
constexpr INT SW_SHOWNORMAL = 1;

// 0x00bbggrr: red in the low byte.
typedef DWORD COLORREF;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return BYTE(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return BYTE((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return BYTE((c >> 16) & 0xFF);
}

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct POINT {
    LONG x;
    LONG y;
};

// Left, top, right, bottom; right and bottom lie just outside the area.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

typedef POINT *LPPOINT;
typedef RECT *LPRECT;
typedef const RECT *LPCRECT;
typedef SIZE *LPSIZE;
