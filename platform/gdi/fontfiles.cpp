// The installed font files for the platform's list of fonts: fontconfig, read through the
// program's alias file (the same folders the drawing calls use), lists the scalable TrueType and
// OpenType files with their full names.
#include "platform/gdi/gdi.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/text.h"

// Builds a table of font names and file paths and hands it, entry by entry, to a caller's
// callback. The table is made on the first request: fontconfig lists the scalable fonts, entries
// of other formats or without a usable name drop out, and the rest are sorted and cut to one entry
// per name. Later requests go straight to the walk over the same table.
extern const char kFontsConf[];

// The list, made once: the fonts installed do not change while the program runs.
static std::vector<std::pair<std::string, std::string>> *InstalledFontFiles() {
    static std::vector<std::pair<std::string, std::string>> *list = nullptr;
    if (list) return list;
    // The pointer is set before fontconfig is asked, so a load that fails leaves an empty list
    // that later calls return without another try.
    list = new std::vector<std::pair<std::string, std::string>>;
    FcConfig *config = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(kFontsConf), FcTrue) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        config = FcInitLoadConfigAndFonts();
    }
    if (!config) return list;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet *objects =
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FULLNAME, FC_FAMILY, FC_STYLE, FC_FONTFORMAT, nullptr);
    FcFontSet *set = FcFontList(config, pattern, objects);
    for (int i = 0; set && i < set->nfont; i++) {
        FcPattern *font = set->fonts[i];
        FcChar8 *file = nullptr, *format = nullptr, *full = nullptr, *family = nullptr, *style = nullptr;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // A collection holds several faces in one file; taking index 0 alone gives such a file one
        // entry.
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || index != 0) continue;
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) continue;
        const std::string kind = reinterpret_cast<const char *>(format);
        if (kind != "TrueType" && kind != "CFF") continue;
        std::string name;
        // Without a full name, family and style are joined: "Foo" with style "Bold" becomes "Foo
        // Bold", while "Regular" is left off.
        if (FcPatternGetString(font, FC_FULLNAME, 0, &full) == FcResultMatch) {
            name = reinterpret_cast<const char *>(full);
        } else if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
            name = reinterpret_cast<const char *>(family);
            if (FcPatternGetString(font, FC_STYLE, 0, &style) == FcResultMatch &&
                std::string((char *)style) != "Regular")
                name += std::string(" ") + reinterpret_cast<const char *>(style);
        }
        if (name.empty()) continue;
        name = Utf8ToCp1252(name) + (kind == "TrueType" ? " (TrueType)" : " (OpenType)");
        list->emplace_back(name, reinterpret_cast<const char *>(file));
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    // Pairs sort by name, then by path, so equal names stand together for std::unique and the
    // lowest path is the one kept.
    std::sort(list->begin(), list->end());
    list->erase(
        std::unique(list->begin(), list->end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
        list->end());
    return list;
}

// The count returned includes the call whose zero result ended the walk.
int StandInEnumFontFiles(int (*proc)(const char *name, const char *path, void *data), void *data) {
    if (!proc) return 0;
    int calls = 0;
    for (const auto &[name, path] : *InstalledFontFiles()) {
        calls++;
        if (!proc(name.c_str(), path.c_str(), data)) break;
    }
    return calls;
}
