// Why a menu file could not be read: one value that says what went wrong, with
// the file, the system's reason or the record at fault, and one function that
// gives the reader's message for it.
#pragma once

#include "menufile/MenuFileMap.h"

#include <QString>

struct ReadProblem {
    enum class Kind {
        None,           // read
        NotReadable,    // a folder, a socket, a block device: nothing was read
        CannotOpen,     // the system refused to open or read the file; systemError says why
        NothingArrived, // a pipe or device that gave nothing for the stream wait (waitMs)
        Record,         // a record of the file failed: record, state and index say which
    };
    Kind kind = Kind::None;
    QString path;        // the file, as named
    int systemError = 0; // errno's value (CannotOpen)
    int waitMs = 0;      // the wait that ran out (NothingArrived)
    RecordCheck::Kind record = RecordCheck::Kind::Header;
    RecordCheck::State state = RecordCheck::State::Ok;
    int index = 0;       // product slot or image number (from 0), or the declared image count

    bool ok() const { return kind == Kind::None; }
    // The image (counted from 0) whose record the message is about, or -1.
    int image() const
    {
        return kind == Kind::Record && record == RecordCheck::Kind::Image && state == RecordCheck::State::CrcFails
            ? index
            : -1;
    }
};

// What the reader shows for problem: "File read failed. Image# 3 CRC error!",
// "Can not open file. Reading /a/menu.cbr failed: Permission denied", ...;
// empty where it says nothing (a record cut off by the end of the file, an
// absent configuration or groups record).
QString ReadProblem_text(const ReadProblem& problem);
