// The item table of the layout document: making, defaulting and freeing items, and copying an
// item's settings into the current code settings and back.
#pragma once

#include "layout/globals/sheet.h"
#include "toolbox/pictures.h"

// Appends an item with default settings (kind 0 until the caller sets it) and a null extra
// data. 0 on success; 1 when the table is full (alert 31) or memory is short (alert 30), the
// table then left as it was.
int NewLayoutItem();

// Gives item n its default settings; nothing for a null entry.
void SetItemDefaults(int n);

// In single-code mode (label width 0) empties the table and makes one selected barcode item.
// Returns 0.
int MakeSingleBarcodeItem();

// Frees the item with its extra data and its text blocks; nothing for null.
void DisposeItem(LayoutItem *item);

// Frees every item 0..last of the document with its extra data and text blocks and nulls the
// entries; the last index is left as it is.
void DisposeAllItems();

// Frees every item of the table (items 0..header.lastItemIndex), sets the last index to -1,
// gItemText to null and gSelectedKinds to 0; with the layout window open, invalidates it.
void DisposeItemList(LayoutItem **items, SheetLayout *header);

// The item at index n of the document, or null when n is outside 0..last or the entry is empty.
LayoutItem *GetLayoutItem(int n);

// The extra data of a picture or background item other than an EPS picture is a picture; of a
// text item or an EPS picture a text block. These read and set it as a picture.
PicHandle GetItemPicture(const LayoutItem *item);
void SetItemPicture(LayoutItem *item, PicHandle picture);
// True when the item's extra data is a picture (not a text block).
bool ItemHoldsPicture(const LayoutItem *item);

// Copies item n into the current settings (nothing for a null entry).
void LoadItemSettings(int n);

// Copies the current settings into item n; texts and fonts only when textFlag is 2 or 4. Returns 0.
int StoreItemSettings(int n, int textFlag);

// StoreItemSettings for every selected item, or every item in single-code mode.
void StoreSettingsInSelection(int textFlag);

// Text block 1 of item n (the GTML block) from gItemSourceName and gItemText, and back.
void WriteItemGtml(int n);
void ReadItemGtml(int n);
// Parses the first element of a GTML text: its letter (F, I, L, O, R or T; unchanged for any
// other) and its content up to the closing "<<\", at most bufferSize - 1 characters. Returns the
// content's start + 6, or -1 when the text holds no element.
int ParseGtmlTag(const char *text, char *letter, char *buffer, int bufferSize);
