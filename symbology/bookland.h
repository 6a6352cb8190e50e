// ISBN, ISSN and ISMN captions that other files may call.
#pragma once

// The caption of the older ISMN form that begins with M ("ISMN M-345-24680-5") from the twelve
// digits 9790... in gCodeData; no code type uses it.
void BuildIsmnMCaption();
