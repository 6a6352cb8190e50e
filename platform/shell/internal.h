// Helpers shared by the files of the shell stand-in; nothing outside platform/shell includes this.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct HKEY__;

// $XDG_DATA_HOME and $XDG_CONFIG_HOME (absolute values only), else ~/.local/share and ~/.config.
std::string ShellDataHome();
std::string ShellConfigHome();
// Both, as the environment holds them now (read on every call), without copies: valid until the
// next call.
struct ShellUserFolders {
    std::string data, config;
};
const ShellUserFolders &ShellCurrentUserFolders();
// The working folder (native), or "." when it cannot be read.
std::string ShellWorkingFolder();
// Makes the folder and every missing folder above it (through the hooks). True when it exists
// as a folder afterwards.
bool ShellMakeFolders(const std::string &nativePath);
bool ShellIsFolder(const std::string &nativePath);
bool ShellIsFile(const std::string &nativePath);
// A native path from a UTF-8 path of the program (either separator, drive letters mapped).
std::string ShellNativeFromUtf8(const std::string &utf8Path);
// StandInNativePath into `native`, whose room is reused (empty for a null path).
void ShellNativePathInto(const char *path, std::string *native);
// True for "X:", "X:\..." and paths starting with '\' or '/'.
bool ShellIsAbsolute(const std::string &path);
// ASCII case-insensitive comparison.
bool ShellSameText(const std::string &a, const std::string &b);

// Registry keys for fontkey.cpp (registry.cpp): opens an existing key of the registry file or
// the volatile keys (ERROR_FILE_NOT_FOUND when it is missing), and the values of an open key in
// order (false for a handle that names no key).
long ShellOpenExistingKey(HKEY__ *key, const char *subKey, HKEY__ **result);
bool ShellKeyValues(HKEY__ *key, std::vector<std::pair<std::string, std::string>> *values);
// Closes a handle of the font keys; false when it is none.
bool ShellCloseFontsKey(HKEY__ *key);

// Resets of the files of this area, called by ResetPlatformShell.
void ResetShellFiles();
void ResetShellRegistry();
void ResetShellExecute();
void ResetShellDialogs();
void ResetShellVersion();
void ResetShellFontsKeys();
void ResetShellFind();
