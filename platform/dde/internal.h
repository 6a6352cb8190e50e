// What the DDE stand-in's files share: string and data handles seen from the server's side.
#pragma once

#include <string>

#include "platform/dde/dde.h"

namespace dde_impl {

// The text of a string handle; empty for a null or unknown one.
std::string StringOf(HSZ hsz);
// A data handle made from bytes received from a client (freed by the server after the callback).
HDDEDATA MakeData(const std::string &bytes, HSZ item, UINT format);
// The bytes of a data handle; false for a null or unknown handle.
bool DataBytes(HDDEDATA data, std::string *bytes);
// True when the program keeps the handle (HDATA_APPOWNED): the server must not free it.
bool DataAppOwned(HDDEDATA data);
void ResetHandles();

} // namespace dde_impl
