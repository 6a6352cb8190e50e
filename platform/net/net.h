// The WinINet stand-in: the handles and calls of a plain HTTP GET (open, connect, request, send,
// read, close), on libcurl. Only "http" is spoken, redirects are not followed, a request gives up
// after its time limits, and at most kStandInHttpBodyLimit bytes of an answer are kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

typedef struct HINTERNET__ *HINTERNET;
typedef uint16_t INTERNET_PORT;
typedef uintptr_t DWORD_PTR;

constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
constexpr DWORD INTERNET_FLAG_EXISTING_CONNECT = 0x20000000u;

// Bytes of one answer kept; the transfer stops once they have arrived.
constexpr size_t kStandInHttpBodyLimit = 1 << 20;

// The root handle (the agent name is sent as the user agent); only direct access is offered.
HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
// A connection to `server` (a host name or address) on `port` for HTTP. Nothing is sent yet;
// null for a service other than HTTP or an empty server name.
HINTERNET InternetConnectA(HINTERNET internet, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                           DWORD service, DWORD flags, DWORD_PTR context);
// A request for `object` (the path and query, with or without its leading "/"): "GET" only.
HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR object, LPCSTR version, LPCSTR referrer,
                           LPCSTR *acceptTypes, DWORD flags, DWORD_PTR context);
// Sends the request and receives the answer's body; FALSE when no answer came (refused
// connection, time limit, malformed answer).
BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength);
// Copies up to `toRead` further bytes of the body; *read 0 at its end.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, DWORD *read);
// Closes a handle and every handle opened below it.
BOOL InternetCloseHandle(HINTERNET internet);

// Time limits of a request (connect, whole transfer), milliseconds; tests shorten them.
void StandInSetHttpTimeouts(long connectMs, long totalMs);
// While HttpSendRequestA waits for an answer, `serve` runs about every 50 ms on the program's
// thread (the caller keeps its server and windows answering there); a nonzero result cancels the
// request, which then fails. Null: the request just waits. Set by the caller around its request.
void StandInSetHttpWaitCallback(int (*serve)(void *context), void *context);
// Closes every handle still open and restores the time limits.
void ResetPlatformNet();
