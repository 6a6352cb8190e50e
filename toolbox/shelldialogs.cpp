// Shell dialogs on the platform's component objects: the file-open dialog with the pick-folders
// option and the file-save dialog.
#include "toolbox/shelldialogs.h"

#include <cstring>
#include <string>

#include "platform/shell/shell.h"
#include "platform/text/text.h"
#include "platform/user/msgbox.h"

// Texts handed to the dialogs are held in wide buffers of this many characters.
static const size_t kWideChars = 260;

static bool StartComponentSystem() {
    // Already started (S_FALSE) is fine; it stays started.
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

// The Windows-1252 text as UTF-16, cut at kWideChars - 1 characters.
static std::u16string Widen(const char *text) {
    std::u16string wide = Cp1252ToUtf16(text ? text : "");
    if (wide.size() > kWideChars - 1) wide.resize(kWideChars - 1);
    return wide;
}

// The chosen name in 8 bits; false when a character has no 8-bit form or the path is too long
// (either would name another file).
static bool Narrow(LPCWSTR name, std::string *text) {
    std::u16string wide(name);
    *text = Utf16ToCp1252(wide);
    return Cp1252ToUtf16(*text) == wide && text->size() <= size_t(kShellPathLimit);
}

// Runs the folder picker and asks the chosen item for its name in `form`; false when nothing
// was chosen or the name could not be had.
static bool ChooseFolder(SIGDN form, std::string *name) {
    if (!StartComponentSystem()) return false;
    IFileDialog *dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                reinterpret_cast<void **>(&dialog))))
        return false;
    bool chosen = false;
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)) && SUCCEEDED(dialog->SetOptions(options | FOS_PICKFOLDERS)) &&
        SUCCEEDED(dialog->Show(nullptr))) {
        IShellItem *item = nullptr;
        if (SUCCEEDED(dialog->GetResult(&item))) {
            LPWSTR text = nullptr;
            if (SUCCEEDED(item->GetDisplayName(form, &text))) {
                chosen = Narrow(text, name);
                CoTaskMemFree(text);
            } else {
                MessageBoxA(nullptr, "GetIDListName() failed", nullptr, MB_OK);
            }
            item->Release();
        }
    }
    dialog->Release();
    return chosen;
}

StringPtr PickFolder(StringPtr folder, void *unused) {
    if (!folder) return folder;
    folder[0] = 0;
    folder[1] = 0;
    std::string path;
    if (!ChooseFolder(SIGDN_FILESYSPATH, &path) || path.empty()) return folder;
    // A separator at the end: '\', or '/' for a path in the disk's own form.
    char last = path.back();
    if (last != '\\' && last != '/') path += path[0] == '/' ? '/' : '\\';
    if (path.size() > 255) return folder;
    memcpy(folder + 1, path.c_str(), path.size() + 1);
    folder[0] = uint8_t(path.size());
    return folder;
}

void PickFolderPath(char *path) {
    std::string name;
    if (path && ChooseFolder(SIGDN_DESKTOPABSOLUTEPARSING, &name)) memcpy(path, name.c_str(), name.size() + 1);
}

int AskSaveFile(int mode, const char *initialName, const char *extension, const char *defaultExtension, char *path) {
    if (path) path[0] = 0;
    if (!path || !StartComponentSystem()) return -1;
    std::string ext = extension ? extension : "";
    std::string filterName = "Document (*." + ext + ")";
    std::string filterPattern = "*." + ext;
    return RunSaveDialog(Widen(initialName).c_str(), Widen(filterPattern.c_str()).c_str(),
                         Widen(filterName.c_str()).c_str(), Widen(defaultExtension).c_str(), path);
}

int RunSaveDialog(LPCWSTR initialName, LPCWSTR filterPattern, LPCWSTR filterName, LPCWSTR defaultExtension,
                  char *path) {
    if (!path) return -1;
    path[0] = 0;
    IFileSaveDialog *dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                reinterpret_cast<void **>(&dialog))))
        return -1;
    int result = -1;
    dialog->SetFileName(initialName); // a failure here still shows the dialog
    COMDLG_FILTERSPEC type = {filterName, filterPattern};
    FILEOPENDIALOGOPTIONS options = 0;
    // A name in a folder that does not exist is taken: the save that follows fails and says so
    // with the program's alert, where the dialog would have closed as if cancelled.
    IPropertyDescriptionList *properties = nullptr;
    bool ready = SUCCEEDED(dialog->SetFileTypes(1, &type)) && SUCCEEDED(dialog->SetFileTypeIndex(1)) &&
                 SUCCEEDED(dialog->SetDefaultExtension(defaultExtension)) && SUCCEEDED(dialog->GetOptions(&options)) &&
                 SUCCEEDED(dialog->SetOptions((options | FOS_FORCEFILESYSTEM) & ~FOS_PATHMUSTEXIST)) &&
                 SUCCEEDED(PSGetPropertyDescriptionListFromString(u"prop:System.Keywords", IID_IPropertyDescriptionList,
                                                                  reinterpret_cast<void **>(&properties))) &&
                 SUCCEEDED(dialog->SetCollectedProperties(properties, TRUE));
    if (properties) properties->Release();
    if (ready && SUCCEEDED(dialog->Show(nullptr))) {
        IShellItem *item = nullptr;
        if (SUCCEEDED(dialog->GetResult(&item))) {
            LPWSTR name = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name))) {
                std::string text;
                if (Narrow(name, &text) && !text.empty()) {
                    memcpy(path, text.c_str(), text.size() + 1);
                    result = 0;
                }
                CoTaskMemFree(name);
            }
            item->Release();
        }
    }
    dialog->Release();
    return result;
}
