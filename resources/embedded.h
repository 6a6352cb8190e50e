// The program's resources as the build compiles them in (see resources/embed.cmake): one entry per
// file resources/<TYPE>/<name>[.ext], in the order of their paths.
#pragma once

struct EmbeddedResource {
    const char *type;          // the folder: "TEXT"
    const char *name;          // the file name up to its first dot: "1000"
    const unsigned char *data; // the file's bytes, followed by a NUL that `size` leaves out
    unsigned size;
};

extern const EmbeddedResource kEmbeddedResources[];
extern const unsigned kEmbeddedResourceCount;
