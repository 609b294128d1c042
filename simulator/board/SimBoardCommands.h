#pragma once

#include "SimBoardModel.h"

#include <QByteArrayView>

// The interface board's set commands (11..48): the command text as it arrives
// in the tunnel ("11,90", "16,2024,6,30,4,1", "45,1,2,192.168.1.10,") is read
// field by field and handed to the model's mutator for its family.
//
// Fields are separated by "," with no spaces. Numbers are decimal, negative
// ones with a leading "-"; flags are "0" or "1"; addresses are dotted quads;
// the satellite longitude of 12 is a signed decimal ("+0.0", "-97.5"). The
// last field of 43 (the APN) is the rest of the text. Anything else is
// malformed, and so is a command with a field too many or too few.
namespace SimBoardCommands {

enum class Outcome {
    Applied,    // the model took the new values
    Malformed,  // the text does not read as the command; nothing changed
    OutOfRange, // it reads, but the model refuses a value; nothing changed
    Unknown,    // not a set command of this board (outside 11..48, or 46, 47)
};

Outcome applySetCommand(CSimBoardModel& model, QByteArrayView text);

const char* toString(Outcome outcome);

} // namespace SimBoardCommands
