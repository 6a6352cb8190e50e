// Helpers shared by the files of the shell stand-in; nothing outside platform/shell includes this.
#pragma once

#include <string>

// $XDG_DATA_HOME and $XDG_CONFIG_HOME (absolute values only), else ~/.local/share and ~/.config.
std::string ShellDataHome();
std::string ShellConfigHome();
// The working folder (native), or "." when it cannot be read.
std::string ShellWorkingFolder();
// Makes the folder and every missing folder above it (through the hooks). True when it exists
// as a folder afterwards.
bool ShellMakeFolders(const std::string &nativePath);
bool ShellIsFolder(const std::string &nativePath);
bool ShellIsFile(const std::string &nativePath);
// A native path from a UTF-8 path of the program (either separator, drive letters mapped).
std::string ShellNativeFromUtf8(const std::string &utf8Path);
// True for "X:", "X:\..." and paths starting with '\' or '/'.
bool ShellIsAbsolute(const std::string &path);
// ASCII case-insensitive comparison.
bool ShellSameText(const std::string &a, const std::string &b);

// Resets of the files of this area, called by ResetPlatformShell.
void ResetShellFiles();
void ResetShellRegistry();
void ResetShellExecute();
void ResetShellDialogs();
void ResetShellVersion();
