// The program's resources: the table that the build compiles in from resources/.
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"

#include <cstdlib>
#include <string>

#include "resources/embedded.h"

// A resource's name or type as text: a number (MAKEINTRESOURCE or "#123") in decimal, else the text.
static std::string ResourceKey(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return std::to_string(unsigned(uintptr_t(name)));
    if (name[0] == '#') return std::to_string(strtoul(name + 1, nullptr, 10));
    return name;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!name || !type) return nullptr;
    std::string wantedName = ResourceKey(name);
    // A numbered type is looked for in a folder named "#<number>".
    std::string wantedType = IS_INTRESOURCE(type) ? std::string("#").append(ResourceKey(type)) : std::string(type);
    for (unsigned i = 0; i < kEmbeddedResourceCount; i++) {
        const EmbeddedResource &resource = kEmbeddedResources[i];
        if (ShellSameText(resource.type, wantedType) && ShellSameText(resource.name, wantedName))
            return reinterpret_cast<HRSRC>(const_cast<EmbeddedResource *>(&resource));
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    return resource;
}

LPVOID LockResource(HGLOBAL resource) {
    if (!resource) return nullptr;
    return const_cast<unsigned char *>(static_cast<const EmbeddedResource *>(resource)->data);
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    if (!resource) return 0;
    return reinterpret_cast<const EmbeddedResource *>(resource)->size;
}

BOOL FreeResource(HGLOBAL resource) {
    return FALSE;
}
