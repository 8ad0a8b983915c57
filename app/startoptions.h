#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "startup/workfolder.h"

// What the command line asks of a start: where the program keeps its files and whether it ends
// by itself after a while.
struct StartOptions {
    enum class Folder {
        Current,   // the current folder, as it is
        Prepared,  // strFolder, made ready first (created, shipped data copied in, clocks seeded)
    };
    Folder folder = Folder::Current;
    QString strFolder;
    int nQuitAfterSeconds = -1;  // < 0: runs until the user ends it
    bool bMinimized = false;     // the main window starts minimised (as the session's start runs it)
};

// The outcome of reading the command line: options to run with, or an exit code with the text to
// print (--help, --version, or a mistake, which goes to the error output).
struct StartOptionsResult {
    std::optional<StartOptions> options;
    int nExitCode = 0;
    QString strOutput;
    bool bError = false;
};

// Reads the arguments (the program's name first). strDataHome is the user's data folder
// (${XDG_DATA_HOME:-~/.local/share}); --user-folder means its "quorvel" folder.
StartOptionsResult ParseStartOptions(const QStringList& arguments, const QString& strDataHome);

// The program's arguments as text.
QStringList ArgumentList(int argc, char* argv[]);

// ${XDG_DATA_HOME:-$HOME/.local/share}; a relative XDG_DATA_HOME is ignored, as the standard says.
QString UserDataHome();

// The folder of the data files the program ships: <prefix>/share/quorvel beside <prefix>/bin, or,
// for a program run from its build folder, the source tree's data folder.
QString ShippedDataFolder(const QString& strProgramFolder);

// A warning box of the start, before the program's window exists, closed as the user would close
// it once nQuitAfterSeconds have passed (< 0: never), so that a timed run ends even when its start
// goes wrong.
void ShowStartBox(int nQuitAfterSeconds, const QString& strText);

// Makes the folder of the options (created when missing), before its lock is taken; false (after
// telling the user) when it can't be made or used, or when other users can write to it (the
// current folder too).
bool MakeStartFolder(const StartOptions& options);

// Makes the folder of the options ready: only the copy that holds its lock may. Problems that leave the program able to start are written
// to the error output; false (after telling the user) when the folder can't be made or used, or
// when other users can write to it (the current folder too).
bool PrepareStartFolder(const StartOptions& options, const QString& strDataFolder);

// The working folder of the options: the prepared folder by its absolute path, or the current one.
WorkFolder StartWorkFolder(const StartOptions& options);
