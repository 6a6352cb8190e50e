// Catalogue access and alerts (the catalogue tables are filled in catalog.cpp).
#include "toolbox/strings.h"

#include <cstring>

const char* GetCatalogString(int list, int index, int table) {
    switch (table & 0xFF) {
    case 101: return GetCatalogString101(list, index);
    case 102: return GetCatalogString102(list, index);
    case 103: return GetCatalogString103(list, index);
    default: return "";
    }
}

const char* GetCatalogString101(int list, int index) { return ""; }
const char* GetCatalogString102(int list, int index) { return ""; }
const char* GetCatalogString103(int list, int index) { return ""; }

unsigned char* GetIndString(unsigned char* buffer, int list, int index) {
    const char* text = GetCatalogString101(list, int16_t(index));
    size_t length = strnlen(text, 255);
    memcpy(buffer, text, length);
    buffer[length] = 0;
    return buffer;
}

int AlertListString(int n) { return 0; }
int AlertMessage(ConstStringPtr message) { return 0; }
int ShowMessageBox(const char* message, const char* firstButton, const char* secondButton) { return 0; }
void ResetToolboxGlobals() {}
