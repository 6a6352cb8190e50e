// The DDEML stand-in: a DDE server on a Unix-domain socket named after its service, in a folder
// only the user can open (0700; the socket 0600). Each connecting peer's uid is checked against
// ours (SO_PEERCRED) and a stranger is refused before it can say anything. Transactions travel as
// length-prefixed frames (platform/dde/wire.h); the server's callback runs on the program's one
// thread, from inside the message wait (GetMessage and PeekMessage serve the sockets).
//
// Under the platform's names, argument orders and constants, written from its public
// documentation; only what the program's server uses. String handles are case-insensitive and
// shared by all instances, like the platform's atoms. The client side is platform/dde/client.h.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/wintypes.h"

#ifndef CALLBACK
#define CALLBACK
#endif

typedef struct HSZ__ *HSZ;
typedef struct HDDEDATA__ *HDDEDATA;
typedef struct HCONV__ *HCONV;

typedef HDDEDATA(CALLBACK *PFNCALLBACK)(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                        ULONG_PTR data1, ULONG_PTR data2);

// Transaction classes and types.
constexpr UINT XCLASS_MASK = 0xFC00;
constexpr UINT XCLASS_BOOL = 0x1000;
constexpr UINT XCLASS_DATA = 0x2000;
constexpr UINT XCLASS_FLAGS = 0x4000;
constexpr UINT XCLASS_NOTIFICATION = 0x8000;
constexpr UINT XTYPF_NOBLOCK = 0x0002;
constexpr UINT XTYP_MASK = 0x00F0;
constexpr UINT XTYP_SHIFT = 4;
constexpr UINT XTYP_ERROR = 0x0000 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_ADVDATA = 0x0010 | XCLASS_FLAGS;
constexpr UINT XTYP_ADVREQ = 0x0020 | XCLASS_DATA | XTYPF_NOBLOCK;
constexpr UINT XTYP_ADVSTART = 0x0030 | XCLASS_BOOL;
constexpr UINT XTYP_ADVSTOP = 0x0040 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_EXECUTE = 0x0050 | XCLASS_FLAGS;
constexpr UINT XTYP_CONNECT = 0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK;
constexpr UINT XTYP_CONNECT_CONFIRM = 0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_XACT_COMPLETE = 0x0080 | XCLASS_NOTIFICATION;
constexpr UINT XTYP_POKE = 0x0090 | XCLASS_FLAGS;
constexpr UINT XTYP_REGISTER = 0x00A0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_REQUEST = 0x00B0 | XCLASS_DATA;
constexpr UINT XTYP_DISCONNECT = 0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_UNREGISTER = 0x00D0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
constexpr UINT XTYP_WILDCONNECT = 0x00E0 | XCLASS_DATA | XTYPF_NOBLOCK;

// Acknowledgement flags of execute, poke and advise-data answers.
constexpr UINT DDE_FACK = 0x8000;
constexpr UINT DDE_FBUSY = 0x4000;
constexpr UINT DDE_FNOTPROCESSED = 0x0000;

// DdeInitialize: filters and results.
constexpr DWORD APPCMD_FILTERINITS = 0x00000020;
constexpr UINT DMLERR_NO_ERROR = 0;
constexpr UINT DMLERR_DLL_USAGE = 0x4004;
constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
constexpr UINT DMLERR_MEMORY_ERROR = 0x4008;
constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400A;
constexpr UINT DMLERR_SYS_ERROR = 0x400F;

// DdeNameService.
constexpr UINT DNS_REGISTER = 0x0001;
constexpr UINT DNS_UNREGISTER = 0x0002;

// DdeCreateDataHandle: the handle stays the program's after it is handed out.
constexpr UINT HDATA_APPOWNED = 0x0001;

constexpr int CP_WINANSI = 1004;
constexpr int CP_WINUNICODE = 1200;

// Impersonation levels of SECURITY_QUALITY_OF_SERVICE.
constexpr int SecurityAnonymous = 0;
constexpr int SecurityIdentification = 1;
constexpr int SecurityImpersonation = 2;
constexpr int SecurityDelegation = 3;

struct SECURITY_QUALITY_OF_SERVICE {
    DWORD Length;
    int ImpersonationLevel;
    BYTE ContextTrackingMode;
    BYTE EffectiveOnly;
};

struct CONVCONTEXT {
    UINT cb;
    UINT wFlags;
    UINT wCountryID;
    int iCodePage;
    DWORD dwLangID;
    DWORD dwSecurity;
    SECURITY_QUALITY_OF_SERVICE qos;
};

struct HSZPAIR {
    HSZ hszSvc;
    HSZ hszTopic;
};

// A server instance. Only one per program is needed; several work (tests).
UINT DdeInitializeA(DWORD *instance, PFNCALLBACK callback, DWORD command, DWORD reserved);
BOOL DdeUninitialize(DWORD instance);
UINT DdeGetLastError(DWORD instance);

HSZ DdeCreateStringHandleA(DWORD instance, LPCSTR text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ hsz);
BOOL DdeKeepStringHandle(DWORD instance, HSZ hsz);
// The characters of a string handle (at most max - 1 and a zero); with no buffer, its length.
DWORD DdeQueryStringA(DWORD instance, HSZ hsz, LPSTR buffer, DWORD max, int codePage);
// 0 when both name the same string (case ignored), -1 or 1 otherwise (a null handle sorts first).
int DdeCmpStringHandles(HSZ a, HSZ b);

// Registers the service: its socket is made and served from then on. Non-zero on success.
HDDEDATA DdeNameService(DWORD instance, HSZ service, HSZ reserved, UINT command);

HDDEDATA DdeCreateDataHandle(DWORD instance, const BYTE *source, DWORD count, DWORD offset, HSZ item, UINT format,
                             UINT command);
HDDEDATA DdeAddData(HDDEDATA data, const BYTE *source, DWORD count, DWORD offset);
// Copies up to max bytes from the offset on; with no destination, the data's size.
DWORD DdeGetData(HDDEDATA data, BYTE *destination, DWORD max, DWORD offset);
BYTE *DdeAccessData(HDDEDATA data, DWORD *size);
BOOL DdeUnaccessData(HDDEDATA data);
BOOL DdeFreeDataHandle(HDDEDATA data);

// Each advise link on the topic and item (a null handle matches every one) gets new data: the
// callback's XTYP_ADVREQ answers are sent to the clients once the current transaction is done.
BOOL DdePostAdvise(DWORD instance, HSZ topic, HSZ item);

// The server acts for the client of the conversation (the peer is the same user here).
BOOL DdeImpersonateClient(HCONV conv);
BOOL RevertToSelf();

// ---- stand-in entries ----------------------------------------------------------------------

// The folder of the service sockets: $XDG_RUNTIME_DIR/vintrel-dde, or /tmp/vintrel-dde-<uid>
// without one.
std::string StandInDdeFolder();
// The socket path of a service name (case ignored).
std::string StandInDdeSocketPath(const char *service);
// Makes the folder when missing; refuses one that is not ours or that others can open (a folder
// of ours that is too open is closed to 0700). Empty on success, else the reason.
std::string StandInPrepareDdeFolder();

struct DdeHooks {
    // The uid of the peer of a connected socket: false when it cannot be told (refused).
    bool (*peerUid)(int fd, uid_t *uid);
    // A monotonic clock in milliseconds (idle and stalled conversations are timed by it).
    uint64_t (*nowMillis)();
};
extern DdeHooks gDdeHooks;
bool StandInSocketPeerUid(int fd, uid_t *uid); // the default: SO_PEERCRED
uint64_t StandInDdeMonotonicMillis();          // the default: CLOCK_MONOTONIC

// The server's bounds: conversations open at once (at the limit the longest idle one makes room,
// or the new client is closed), a conversation's time without a transaction before it is closed,
// and the time a peer may leave its answers untaken before it is dropped. Answers wait in a queue
// of their own per conversation, so one peer never holds up another.
// The idle and stall times are kept by a timer of their own, so a conversation is closed when its
// time is up even when no other client wakes the server.
constexpr int kDdeMaxConversations = 64;
constexpr int kDdeIdleMillis = 300000;
constexpr int kDdeStallMillis = 30000;
// The idle time in force: kDdeIdleMillis, which tests shorten (ResetPlatformDde restores it).
extern int gDdeIdleMillis;

// Why the last DdeNameService registration failed (the folder, the socket, another live server);
// empty when it did not fail.
std::string StandInDdeServiceFailure();

// Closes every server socket and forgets every instance, string and data handle.
void ResetPlatformDde();
