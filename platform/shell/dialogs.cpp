// The common file dialogs, headless: the shell's file-open (folder picker) and file-save dialog
// objects and the old open dialog. Each takes the next scripted answer (a path, "default",
// "cancel" or "fail"), or with none the proposed name, and is recorded.
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"

#include <cstdlib>
#include <cstring>

#include "platform/text/text.h"

// Answers file dialogs without showing a window. CoCreateInstance makes a dialog object whose
// setters only store values; Show turns them into a record, gets an answer through TakeChoice,
// completes and checks it in Accept, and keeps the path as the item that GetResult hands out.
// GetOpenFileNameA goes the same way in one call, on the caller's 8-bit buffer. Paths are held as
// UTF-8 and turned into native ones just to ask the file system. Objects start with one reference,
// owned by their creator, and delete themselves when the count reaches zero.
const CLSID CLSID_FileOpenDialog = {0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
const CLSID CLSID_FileSaveDialog = {0xC0B4E2F3, 0xBA21, 0x4773, {0x8D, 0xBA, 0x33, 0x5E, 0xC9, 0x46, 0xEB, 0x8B}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IFileDialog = {0x42F85136, 0xDB7E, 0x439C, {0x85, 0xF1, 0xE4, 0x07, 0x5D, 0x13, 0x5F, 0xC8}};
const IID IID_IFileSaveDialog = {0x84BCCD23, 0x5FDE, 0x4CDB, {0xAE, 0xA4, 0xAF, 0x64, 0xB8, 0x3D, 0x78, 0xAB}};
const IID IID_IShellItem = {0x43826D1E, 0xE718, 0x42EE, {0xBC, 0x55, 0xA1, 0xE2, 0x61, 0xC3, 0x7B, 0xFE}};
const IID IID_IPropertyDescriptionList = {0x1F9FC1D0, 0xC39B, 0x4B26, {0x81, 0x7F, 0x01, 0x19, 0x67, 0xD3, 0x44, 0x0E}};

// What Show returns for a cancelled dialog, so a caller can tell it from the E_FAIL of a failed
// one.
static const HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);
static const HRESULT kNoAggregation = HRESULT(0x80040110u);
static const size_t kMaxRecords = 4096;

static std::vector<StandInFileDialogRecord> gFileDialogs;
// Shared by GetOpenFileNameA and, through StandInSetCommDlgError, by PrintDlgA; the dialog objects
// report through their HRESULT and leave it alone.
static DWORD gLastDialogError = 0;

// Drops the oldest record once the limit is reached, so the list holds the latest dialogs and its
// indexes shift from then on.
static void Record(StandInFileDialogRecord record) {
    if (gFileDialogs.size() >= kMaxRecords) gFileDialogs.erase(gFileDialogs.begin());
    gFileDialogs.push_back(std::move(record));
}

// Null becomes the empty string, so a setter given null clears its value.
static std::string Utf8(LPCWSTR text) {
    return text ? Utf16ToUtf8(text) : std::string();
}

// ---- Choosing headless -----------------------------------------------------------------------

enum class Choice { kChosen, kCancelled, kFailed };

// The scripted answer, or a person's at a display, or the proposed text when there is none (or
// the answer is "default").
// *person (when given) tells whether a person at the display answered.
static Choice TakeChoice(const char *kind, HWND owner, const std::string &proposed, std::string *chosen,
                         const std::string &patterns = std::string(), bool *person = nullptr) {
    std::string answer;
    bool scripted = StandInTakeAnswer(&answer);
    // A person is asked only when the script has no answer left; a scripted run therefore never
    // waits here.
    bool asked = !scripted && StandInAskPerson(kind, owner, proposed, &answer, patterns);
    if (person) *person = asked;
    if (scripted || asked) {
        // The answer words are compared exactly, case included: "Cancel" would be taken as a file
        // name.
        if (answer == "cancel") return Choice::kCancelled;
        if (answer == "fail") return Choice::kFailed;
        if (answer != "default") {
            *chosen = answer;
            return Choice::kChosen;
        }
    }
    // With nothing proposed there is no path to confirm, so a dialog without a file name ends as
    // cancelled rather than with an empty choice.
    if (proposed.empty()) return Choice::kCancelled;
    *chosen = proposed;
    return Choice::kChosen;
}

// The patterns of the file type shown first (`index` counts from 1; 0 or out of range is the
// first type), as a person's file dialog lists them.
static std::string Patterns(const std::vector<std::string> &specs, size_t index) {
    if (specs.empty()) return std::string();
    // With three types, index 2 gives specs[1], while 0 and 4 both give specs[0].
    return specs[index >= 1 && index <= specs.size() ? index - 1 : 0];
}

// A chosen path made absolute in the program's form: relative names lie in the working folder.
static std::string Absolute(const std::string &path) {
    if (ShellIsAbsolute(path)) return path;
    return ShellWorkingFolder() + "/" + path;
}

// Shell parsing names begin with "::" and stand for items that are not files or folders; a text
// shorter than two characters simply does not match.
static bool IsVirtualItem(const std::string &path) {
    return path.compare(0, 2, "::") == 0;
}

// The dot must come after the last separator: "v1.2/report" has no extension, "v1/report.txt" has
// one. A leading dot counts too, so ".profile" gets no default extension added.
static bool HasExtension(const std::string &path) {
    size_t name = path.find_last_of("\\/");
    size_t dot = path.rfind('.');
    return dot != std::string::npos && (name == std::string::npos || dot > name);
}

static bool ParentExists(const std::string &path) {
    std::string native = ShellNativeFromUtf8(path);
    size_t cut = native.rfind('/');
    // A bare name has no folder part to check, so it passes.
    if (cut == std::string::npos) return true;
    // For "/a.txt" the cut is 0 and the part before it would be empty, hence the root is named
    // explicitly.
    return ShellIsFolder(cut == 0 ? "/" : native.substr(0, cut));
}

// ---- Shell items and property lists ----------------------------------------------------------

namespace {

// The path a dialog chose, as a counted object. The destructor is private so that Release is the
// one way to end it.
class ShellItem final : public IShellItem {
  public:
    explicit ShellItem(const std::string &path) : path_(path) {}

    HRESULT QueryInterface(REFIID iid, void **object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IShellItem) {
            // The pointer handed out carries its own reference, which the caller must release.
            AddRef();
            *object = static_cast<IShellItem *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // The caller owns the returned text and frees it with CoTaskMemFree; on failure *name is null.
    HRESULT GetDisplayName(SIGDN form, LPWSTR *name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        if (form != SIGDN_FILESYSPATH && form != SIGDN_DESKTOPABSOLUTEPARSING) return E_INVALIDARG;
        // Items outside the file system ("::{...}") have a parsing name but no path.
        if (form == SIGDN_FILESYSPATH && IsVirtualItem(path_)) return E_FAIL;
        std::u16string text = Utf8ToUtf16(path_);
        // One unit more than the text for its terminating zero: "a.txt" takes six.
        auto *copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
        if (!copy) return E_OUTOFMEMORY;
        memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
        *name = copy;
        return S_OK;
    }

  private:
    ~ShellItem() = default;
    std::string path_;
    ULONG references_ = 1;
};

// Keeps the property text as it was given, along with its count, because a dialog only records the
// text and never interprets it.
class PropertyList final : public IPropertyDescriptionList {
  public:
    PropertyList(const std::string &text, UINT count) : text_(text), count_(count) {}

    HRESULT QueryInterface(REFIID iid, void **object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IPropertyDescriptionList) {
            AddRef();
            *object = static_cast<IPropertyDescriptionList *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetCount(UINT *count) override {
        if (!count) return E_POINTER;
        *count = count_;
        return S_OK;
    }
    // Not part of the interface; SetCollectedProperties reaches it by casting to this class.
    const std::string &Text() const { return text_; }

  private:
    ~PropertyList() = default;
    std::string text_;
    UINT count_;
    ULONG references_ = 1;
};

// ---- The dialog object -----------------------------------------------------------------------

class FileDialog final : public IFileSaveDialog {
  public:
    explicit FileDialog(bool save) : save_(save) {
        // Both kinds need an existing parent folder; saving also asks before replacing a file, and
        // opening needs the file itself to exist.
        options_ = save ? (FOS_OVERWRITEPROMPT | FOS_NOREADONLYRETURN | FOS_PATHMUSTEXIST)
                        : (FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST);
    }

    HRESULT QueryInterface(REFIID iid, void **object) override {
        if (!object) return E_POINTER;
        // The class derives from the save interface for both kinds, so save_ decides here whether
        // an open dialog admits to it.
        if (iid == IID_IUnknown || iid == IID_IFileDialog || (save_ && iid == IID_IFileSaveDialog)) {
            AddRef();
            *object = static_cast<IFileSaveDialog *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC *types) override {
        if (count == 0 || !types) return E_INVALIDARG;
        // An empty list is refused above, so names being present proves that an earlier call
        // succeeded.
        if (!filterNames_.empty()) return E_UNEXPECTED; // the platform takes the file types once
        for (UINT i = 0; i < count; i++) {
            filterNames_.push_back(Utf8(types[i].pszName));
            filterSpecs_.push_back(Utf8(types[i].pszSpec));
        }
        return S_OK;
    }
    // Stored unchecked; Patterns falls back to the first type when the index is out of range.
    HRESULT SetFileTypeIndex(UINT index) override {
        typeIndex_ = index;
        return S_OK;
    }
    HRESULT GetOptions(FILEOPENDIALOGOPTIONS *options) override {
        if (!options) return E_POINTER;
        *options = options_;
        return S_OK;
    }
    // Replaces the whole set, defaults included; to add one flag, read the options with GetOptions
    // first.
    HRESULT SetOptions(FILEOPENDIALOGOPTIONS options) override {
        options_ = options;
        return S_OK;
    }
    HRESULT SetFileName(LPCWSTR name) override {
        fileName_ = Utf8(name);
        return S_OK;
    }
    HRESULT SetDefaultExtension(LPCWSTR extension) override {
        defaultExtension_ = Utf8(extension);
        return S_OK;
    }
    HRESULT SetCollectedProperties(IPropertyDescriptionList *list, BOOL appendDefault) override {
        if (!save_) return E_NOINTERFACE;
        // The cast holds only for lists made by PSGetPropertyDescriptionListFromString. The text
        // is copied, so no reference to the list is kept.
        properties_ = list ? static_cast<PropertyList *>(list)->Text() : std::string();
        if (appendDefault) properties_ += " +default";
        return S_OK;
    }

    HRESULT Show(HWND owner) override {
        // The earlier result goes first, so that after a cancelled or failed Show, GetResult
        // returns E_UNEXPECTED instead of the old path.
        if (result_) {
            result_->Release();
            result_ = nullptr;
        }
        StandInFileDialogRecord record;
        // Picking folders takes precedence, even on a save dialog.
        record.kind = (options_ & FOS_PICKFOLDERS) ? "folder" : save_ ? "save" : "open";
        record.fileName = fileName_;
        record.filterNames = filterNames_;
        record.filterSpecs = filterSpecs_;
        record.defaultExtension = defaultExtension_;
        record.options = options_;
        record.properties = properties_;
        record.owned = owner != nullptr;

        std::string chosen;
        // A folder picker starts from the working folder and ignores the name set by SetFileName.
        std::string proposed = (options_ & FOS_PICKFOLDERS) ? ShellWorkingFolder() : fileName_;
        Choice choice;
        for (;;) {
            bool person = false;
            choice =
                TakeChoice(record.kind.c_str(), owner, proposed, &chosen, Patterns(filterSpecs_, typeIndex_), &person);
            // Accept rewrites the path in place, so the replace question, the record and the
            // result all see the completed one. A refused path ends the loop as cancelled.
            if (choice == Choice::kChosen && !Accept(&chosen)) choice = Choice::kCancelled;
            // A person who chose a file that exists is asked before it is replaced; "No" gives the
            // dialog back to choose again.
            if (choice != Choice::kChosen || !person || !save_ || !(options_ & FOS_OVERWRITEPROMPT) ||
                !ShellIsFile(ShellNativeFromUtf8(chosen)))
                break;
            std::string replace;
            // When the question gets no answer the file counts as replaceable; an answer other
            // than "yes" goes round again.
            if (!StandInAskPerson("replace", owner, chosen, &replace) || replace == "yes") break;
            // The dialog reopens on the path just declined, already absolute and with its
            // extension.
            proposed = chosen;
        }
        if (choice == Choice::kChosen) record.result = chosen;
        // Recorded once per Show, after the loop, however many times the person was sent back to
        // choose.
        Record(std::move(record));
        if (choice == Choice::kFailed) return E_FAIL;
        if (choice == Choice::kCancelled) return kCancelled;
        // The dialog keeps the item's first reference; GetResult adds another for each caller.
        result_ = new ShellItem(chosen);
        return S_OK;
    }

    HRESULT GetResult(IShellItem **item) override {
        if (!item) return E_POINTER;
        *item = result_;
        if (!result_) return E_UNEXPECTED;
        result_->AddRef();
        return S_OK;
    }

  private:
    ~FileDialog() {
        // Gives up only the dialog's own reference, so an item a caller still holds outlives the
        // dialog.
        if (result_) result_->Release();
    }

    // Checks a chosen path as the dialog would before closing, completing it on the way; false
    // when the dialog would not take it (the user would have to choose again: here, cancelled).
    bool Accept(std::string *chosen) const {
        // Decided before the file system checks, which such an item could not pass: only a folder
        // picker without FOS_FORCEFILESYSTEM takes it.
        if (IsVirtualItem(*chosen)) return !(options_ & FOS_FORCEFILESYSTEM) && (options_ & FOS_PICKFOLDERS);
        *chosen = Absolute(*chosen);
        if (options_ & FOS_PICKFOLDERS) return ShellIsFolder(ShellNativeFromUtf8(*chosen));
        // Done before the existence checks so that they test the final name. With the default
        // "txt", "report" becomes "report.txt" and "report.doc" stays; the default is stored
        // without its dot.
        if (save_ && !defaultExtension_.empty() && !HasExtension(*chosen)) *chosen += "." + defaultExtension_;
        if ((options_ & FOS_FILEMUSTEXIST) && !ShellIsFile(ShellNativeFromUtf8(*chosen))) return false;
        if ((options_ & FOS_PATHMUSTEXIST) && !ParentExists(*chosen)) return false;
        // An existing folder cannot serve as the file to open or save.
        return !ShellIsFolder(ShellNativeFromUtf8(*chosen));
    }

    bool save_;
    ULONG references_ = 1;
    FILEOPENDIALOGOPTIONS options_;
    std::vector<std::string> filterNames_;
    std::vector<std::string> filterSpecs_;
    UINT typeIndex_ = 0;
    std::string fileName_;
    std::string defaultExtension_;
    std::string properties_;
    // Owned reference; null until a Show has ended with a chosen path.
    ShellItem *result_ = nullptr;
};

} // namespace

// ---- Component calls -------------------------------------------------------------------------

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID *object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!StandInComInitialized()) return CO_E_NOTINITIALIZED;
    if (outer) return kNoAggregation;
    bool save = clsid == CLSID_FileSaveDialog;
    if (!save && !(clsid == CLSID_FileOpenDialog)) return REGDB_E_CLASSNOTREG;
    auto *dialog = new FileDialog(save);
    HRESULT result = dialog->QueryInterface(iid, object);
    // Drops the creation reference. If the interface was found the count goes 1, 2, 1 and the
    // caller holds the object; if not, it falls to 0 and the object is deleted.
    dialog->Release();
    return result;
}

LPVOID CoTaskMemAlloc(size_t size) {
    // At least one byte is requested, so null means that memory ran out and not that the size was
    // zero.
    return malloc(size ? size : 1);
}

void CoTaskMemFree(LPVOID memory) {
    free(memory);
}

HRESULT PSGetPropertyDescriptionListFromString(LPCWSTR properties, REFIID iid, void **object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    std::string text = Utf8(properties);
    // Null text arrives here as an empty string and is refused as well.
    if (text.compare(0, 5, "prop:") != 0) return E_INVALIDARG;
    UINT count = 0;
    for (size_t at = 5; at <= text.size();) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        // Empty entries are not counted: "prop:A;;B" gives 2 and "prop:" alone gives 0.
        if (end > at) count++;
        at = end + 1;
    }
    auto *list = new PropertyList(text, count);
    HRESULT result = list->QueryInterface(iid, object);
    list->Release();
    return result;
}

// ---- The old open dialog ---------------------------------------------------------------------

BOOL GetOpenFileNameA(OPENFILENAMEA *ofn) {
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
        gLastDialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // The buffer is both the proposed name and the place for the result, so the call cannot work
    // without it.
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        gLastDialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    gLastDialogError = 0;
    StandInFileDialogRecord record;
    record.kind = "open";
    // strnlen keeps the read inside the buffer even when it holds no terminating zero.
    record.fileName = Cp1252ToUtf8(std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)));
    // The filter is a run of zero-terminated pairs closed by an empty string: "Text\0*.txt\0\0"
    // gives the name "Text" and the pattern "*.txt".
    for (const char *filter = ofn->lpstrFilter; filter && *filter;) {
        record.filterNames.push_back(Cp1252ToUtf8(filter));
        filter += strlen(filter) + 1;
        record.filterSpecs.push_back(Cp1252ToUtf8(filter));
        // An empty pattern is taken as the end of the list; stepping past it would read beyond the
        // closing zero.
        if (!*filter) break;
        filter += strlen(filter) + 1;
    }
    record.options = ofn->Flags;
    record.owned = ofn->hwndOwner != nullptr;

    std::string chosen;
    Choice choice =
        TakeChoice("open", ofn->hwndOwner, record.fileName, &chosen, Patterns(record.filterSpecs, ofn->nFilterIndex));
    std::string text;
    if (choice == Choice::kChosen) {
        chosen = Absolute(chosen);
        std::string native = ShellNativeFromUtf8(chosen);
        text = Utf8ToCp1252(chosen);
        bool fits = Cp1252ToUtf8(text) == chosen; // the 8-bit form names the same file
        // A path the dialog would not take counts as cancelled and leaves the error at 0, unlike a
        // buffer that is too small, which is a failure with its own code.
        if (!fits || IsVirtualItem(chosen) || ShellIsFolder(native) ||
            ((ofn->Flags & OFN_FILEMUSTEXIST) && !ShellIsFile(native)) ||
            ((ofn->Flags & OFN_PATHMUSTEXIST) && !ParentExists(chosen)))
            choice = Choice::kCancelled;
        else if (text.size() + 1 > ofn->nMaxFile) {
            choice = Choice::kFailed;
            gLastDialogError = FNERR_BUFFERTOOSMALL;
        }
    } else if (choice == Choice::kFailed) {
        gLastDialogError = CDERR_INITIALIZATION;
    }
    if (choice == Choice::kChosen) record.result = chosen;
    // Cancelled and failed dialogs are recorded too, with an empty result; calls turned away for
    // bad arguments returned earlier and leave no record.
    Record(std::move(record));
    if (choice != Choice::kChosen) return FALSE;
    // The caller's buffer is first written here, so it keeps its proposed name on FALSE. The size
    // check above made room for the zero.
    memcpy(ofn->lpstrFile, text.c_str(), text.size() + 1);
    size_t name = text.find_last_of("\\/");
    size_t offset = name == std::string::npos ? 0 : name + 1;
    size_t dot = text.rfind('.');
    ofn->nFileOffset = WORD(offset);
    // For "/tmp/a.txt" the file offset is 5 and the extension offset 7. Without an extension it
    // points at the terminating zero, and a dot in a folder name is ignored because it lies before
    // the file name.
    ofn->nFileExtension = WORD(dot != std::string::npos && dot >= offset ? dot + 1 : text.size());
    return TRUE;
}

DWORD CommDlgExtendedError() {
    return gLastDialogError;
}

// Lets PrintDlgA report through the same CommDlgExtendedError as the file dialog.
void StandInSetCommDlgError(DWORD error) {
    gLastDialogError = error;
}

// Refers to the live list, which the next dialog or a reset changes; copy what must last.
const std::vector<StandInFileDialogRecord> &StandInFileDialogs() {
    return gFileDialogs;
}

void ResetShellDialogs() {
    gFileDialogs.clear();
    gLastDialogError = 0;
}
