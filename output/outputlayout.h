// What Save Output and the vector export need of the layout's print set-up and code batches,
// which sit above this folder: the layout points these at its own at start-up. Until it does they
// hold the start-up state: one page, no sheet batch, the selection not refreshed.
#pragma once

struct OutputLayoutHooks {
    int *pagesToPrint; // pages of the print job (gPagesToPrint), read by the variable-area export
    // The kinds of the selected items (GetSelectedItemKinds), refreshed after every output.
    int (*selectedItemKinds)(int *kinds);
    // Start of a sheet export: outside a sheet batch the label data kinds are cleared.
    void (*beginSheetLabels)();
    // After each label of a sheet export: the next label's data of a sheet batch (serial number
    // or import record). 1 when the batch's import file ended and the sheet stops, else 0.
    int (*nextSheetLabel)();
    // Copies item n of the layout into the current settings (LoadItemSettings). The layout body
    // writes every item through it; while it is null the current settings stand for item 0.
    void (*loadItemSettings)(int n);
    // As loadItemSettings, with the item's variable data as the label shows it (the serial number
    // with its prefix and suffix, the merged record, the personal detail): the layout body writes
    // a label's items through it when it is set.
    void (*loadDrawnItem)(int n);
    // Replaces a linked-text reference in text (size bytes) by the item's data (ResolveLinkedText).
    char *(*resolveLinkedText)(char *text, int size);
    // The layout document's name (gDocName, a length-prefixed path): the output of a label layout
    // is named after it. Null until the layout sets it.
    const unsigned char *documentName;
};

extern OutputLayoutHooks gOutputLayout;

// Points gOutputLayout back at the start-up state.
void ResetOutputLayoutHooks();
