// Why a file could not be written: one value that says what went wrong, with
// the file, the system's reason and what else the user is to be told, and
// one function that gives the message for it.
#pragma once

#include <QString>

struct FileProblem {
    enum class Kind {
        None,            // written
        NoName,          // an empty file name
        Unresolvable,    // a link loop, a name through something that is no folder
        Unsupported,     // a folder, a block device, a socket
        CannotOpen,      // the file or its folder refused: nothing changed
        CannotRead,      // (a change of the file) reading it failed: nothing changed
        Busy,            // another writer held the file for the whole lock wait
        KeptReplaced,    // the name kept being given to other files meanwhile
        NoReader,        // a FIFO that no one read within the stream wait
        ReaderStopped,   // its reader stopped taking the file within the stream wait
        Terminal,        // standard output is a terminal, and the bytes are binary
        NoCopy,          // no copy of the previous content could be made: nothing changed
        WriteFailed,     // the write failed; the previous file is as it was
        NotRestored,     // written in part and the previous content could not be put back
        EmptyGroupName,  // (a menu) a user group without a name; index is the group
        ImageCount,      // (a menu) 0 or more than 40 images; index is the count
    };
    Kind kind = Kind::None;
    QString path;        // the file, as named (links followed where that is said)
    int systemError = 0; // errno's value, when the system gave the reason
    QString detail;      // the reason where the system gave none
    QString copy;        // where the previous content is kept (NotRestored)
    int index = 0;       // the group or the image count
    int waitMs = 0;      // the wait that ran out (Busy, NoReader, ReaderStopped)
    bool toStream = false; // the bytes went to a FIFO, a device or standard output

    bool ok() const { return kind == Kind::None; }
    // The system's reason, or the detail: "No space left on device".
    QString reason() const;
    // Whether the problem is told to the user in a message of its own; the
    // others are told by the caller, with reason() (a failed write leaves
    // the previous file as it was).
    bool hasMessage() const;
    // Whether the menu itself is refused, rather than the file system.
    bool isMenuRefused() const { return kind == Kind::EmptyGroupName || kind == Kind::ImageCount; }
};

// "Can not save file. Writing /a/menu.cbr failed: Read-only file system", ...;
// the reason alone for the problems without a message of their own.
QString FileProblem_text(const FileProblem& problem);
