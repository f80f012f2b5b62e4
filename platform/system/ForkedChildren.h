#pragma once

// Copies of the program that a library makes with fork and no new program (the desktop layer
// shows each message box from one, while the program waits for its answer) end with the
// program: once this has been called, such a child is killed when the thread that forked it
// ends, and so when the program ends, also by a kill. A box never outlives the game it speaks
// for. Any thread; calls after the first do nothing.
namespace platform
{

void EndForkedChildrenWithProgram();

} // namespace platform
