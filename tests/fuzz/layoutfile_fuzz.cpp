// libFuzzer target over the layout file reader: the input is written as a file and read as a
// layout (ReadLayoutDocument), then every item of a document that was read is loaded as a drawing
// would load it, the image file a picture item names is read as a print reads it, the document is
// saved, and the saved file read again. A refused input must leave the open document (one
// rectangle) as it was. The folder holds a FIFO, "pipe.png", for picture items to name.
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "toolbox/interface.h"
#include "toolbox/textcopy.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A private folder for the input file and the program's own files, made once.
static const std::string &FuzzFolder() {
    static std::string folder;
    if (folder.empty()) {
        char name[] = "/tmp/vintrel-layoutfuzz-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        folder = name;
        setenv("HOME", name, 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        unsetenv("VINTREL_ANSWERS");
        // Relative paths of picture items are the folder's: one names a FIFO, which no reader
        // may wait on.
        if (chdir(name) != 0 || mkfifo("pipe.png", 0600) != 0) std::abort();
        StartGdiPlus();
    }
    return folder;
}

// The image file of each picture item read and decoded as a print reads it (no port: nothing is
// drawn).
static void ReadPictureFiles() {
    for (int i = 0; i <= gSheet.lastItemIndex; i++) {
        const LayoutItem *item = gItems[i];
        if (!item || item->kind != kItemPicture || item->barHeight != kPictureTextFile) continue;
        char path[kItemFieldBytes];
        CopyCut(path, sizeof path, item->data);
        Rect r = item->bounds;
        DrawImageFile(path, &r, 0, 1);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = FuzzFolder() + "/input.lbl";
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);

    DisposeItemList(gItems, &gSheet);
    ResetSheetLayout();
    gSheet.labelWidth = 720;
    if (NewLayoutItem() != 0) std::abort();
    gItems[0]->kind = kItemRect;
    const int result = ReadLayoutDocument(path.c_str());
    if (result == kLayoutReadDone) {
        for (int i = 0; i <= gSheet.lastItemIndex; i++)
            LoadItemSettings(i);
        ReadPictureFiles();
        const std::string again = FuzzFolder() + "/again.lbl";
        if (WriteLayoutDocument(again.c_str(), false) != 0) std::abort();
        if (ReadLayoutDocument(again.c_str()) != kLayoutReadDone) std::abort(); // our own file refused
    } else if (result == kLayoutReadRefused) {
        if (gSheet.lastItemIndex != 0 || gSheet.labelWidth != 720 || gItems[0]->kind != kItemRect) std::abort();
    }
    DisposeItemList(gItems, &gSheet);
    return 0;
}
