// Drive letters on a machine that has none. Each letter stands for a folder: A: is the folder
// that holds the installer (the floppy disk it was started from), C: the folder that the
// setting KELVMARK_DRIVE_C names or else the user's home folder (HOME), and any other letter
// the folder that the setting KELVMARK_DRIVE_<letter> names (KELVMARK_DRIVE_D=/media/stick).
// Every drive keeps its own current folder, a path of single names below the drive's folder;
// nothing ever leads out of it.
#pragma once

#include <string>
#include <string_view>

namespace install {

// The folder drive A: stands for from the next drivesinit on: the installer's own folder.
// Empty (as at the start): the current directory.
void setsourcefolder(std::string folder);

// Reads the drive folders from the source folder and the environment; drive A: becomes
// current and every drive stands at its root.
void drivesinit();

// The drive a letter means ('a' and 'A' alike), 0..25, or -1 for a character that is none.
int driveindex(char letter);

// True when the drive stands for a folder that exists.
bool driveready(int drive);

int currentdrive();
// The drive text of the current drive: its letter and a colon ("A:" for drive 0).
std::string curdrive();
// Makes `drive` current at its root; false (and nothing changes) when it is not ready.
bool selectdrive(int drive);

// The full path of the drive's current folder, and its DOS form ("C:\KELVMARK").
std::string currentfolder(int drive);
std::string dosfolder(int drive);

// A folder name as DOS allows one: a single name, not "." or "..", without path separators,
// wildcards, redirection characters or control characters.
bool validname(std::string_view name);

// Makes the folder `name` below the current folder of `drive` its current folder; false when
// the name is not valid or no such folder (a real one, not a link) is there.
bool enterfolder(int drive, std::string_view name);

}  // namespace install
