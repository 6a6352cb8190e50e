// The code settings file ("vintrel6e.def" and the custom code types): the current symbol's
// settings as text records ended by "<end>" and CR LF, and the older binary form.
#pragma once

#include <cstdint>

// A file reference is a bare name in the settings folder, or a placeholder character followed by
// a full path containing "Users\Public". Returns 0; nothing is said when the file cannot be made.
int SaveCodeSettings(const char *file, const char *settingsName, int unused);
// 1 when the file was read (either form), 0 when it cannot be opened or is damaged (nothing is
// changed then). showName 1 (a custom code type) shows the settings name as the code type's name.
int LoadCodeSettings(const char *file, char *settingsName, int showName);
// The older form (32-bit integers, counted texts), always a bare name in the settings folder.
int LoadOldCodeSettings(const char *file, char *settingsName, int showName);

// The record readers over a buffer ending at `end`: the value (or text) before the next "<end>"
// and line feed, the position moved past them; 0 (or an empty text) and the position kept when
// no terminator follows. Texts are cut to size - 1 characters.
int32_t ReadSettingsNumber(const char **position, const char *end);
void ReadSettingsText(const char **position, const char *end, char *buffer, int size);

// The longest data text a record holds (the writer's working room).
constexpr int kSettingsTextLimit = 3549;
