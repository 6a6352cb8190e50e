// Memory handles (movable, zero-filled blocks reached through HLock), pointer blocks and a few
// small value conversions, under their Toolbox names.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// A new zero-filled block of `size` bytes; null when size is negative or memory cannot be had.
Handle NewHandle(int32_t size);
// Frees the block; nothing for null.
void DisposeHandle(Handle h);
// Locks the block and returns its first byte (valid until the matching HUnlock; locks nest);
// null for a null handle.
unsigned char *HLock(Handle h);
void HUnlock(Handle h);
// The size of the block, trimmed for text: when the first byte is not 0, the count stops right
// after the last non-zero byte; when it is 0, the full size. 0 for null.
int32_t GetHandleSize(Handle h);
// The block's whole size, as made or last resized (no trimming); 0 for null.
int32_t GetHandleBytes(Handle h);
// Resizes the block, keeping the handle and the contents up to the smaller size; bytes added at
// the end are zero. Nothing for null, a negative size, or when memory cannot be had.
void SetHandleSize(Handle h, int32_t size);
void ReallocateHandle(Handle h, int32_t size);
// Sets the first byte of the data to 0 (a text in it reads as empty); nothing for null.
void EmptyHandle(Handle h);
// Replaces *h by a new handle holding a copy of the whole block. The old block is not freed.
// Returns noErr, or memFullErr when *h is null (left null) or the copy cannot be had (*h
// becomes null).
OSErr HandToHand(Handle *h);
// Always noErr.
OSErr MemError();

// A zero-filled block of `size` bytes, already locked; null when size is negative or memory
// cannot be had.
void *NewPtr(int32_t size);
// A block of `size` bytes like NewPtr's whose bytes the caller sets, every one: a block of that
// size just given back may come again as it was left. Null as for NewPtr.
void *NewPtrUncleared(int32_t size);
// Frees the block that holds a pointer from NewPtr; nothing for null or an unknown pointer.
void DisposePtr(void *p);
// Always 1,048,576.
int32_t FreeMem();

// Fixed-point values are plain integers here.
int32_t Long2Fix(int32_t value);
int32_t Fix2Long(int32_t value);
// Stores `value` in 4 bytes, least significant byte first; returns dest.
unsigned char *StoreLittleEndian32(unsigned char *dest, int32_t value);

// Test hook: the number of block allocations (NewHandle, SetHandleSize, HandToHand, NewPtr) that
// succeed before the next one fails as out of memory; -1 (the start-up value) never fails.
extern int gMemoryFailAfter;
