#pragma once

// Watches over the copy of the program a message box shows from (the box's child): on an X11
// desktop the desktop layer forks the program, shows the box in the child and waits for the
// child's answer. An object of this class lives in the program, on the thread showing the box,
// for as long as the box may show. While it lives, a fork made by its thread is the box's child;
// the child then dies with that thread (and so with a killed program), and a close signal ends
// it, which ends the box. Other forks are left as they are.
namespace platform
{

class MessageBoxChild
{
public:
    // Installs the fork hook and the memory the child shares with the program. Once, at start-up,
    // before any box; later calls do nothing.
    static void Prepare();

    // From the handler of a close signal (it makes only calls a signal handler may make): ends
    // the children of the boxes this process shows, and a box's fork still to come ends at once.
    static void EndForClose();

    // Marks this thread as showing a box until the object ends. After a close signal
    // (CloseSignalNoted) the box's child, if forked all the same, ends at once.
    MessageBoxChild();
    ~MessageBoxChild();
    MessageBoxChild(const MessageBoxChild&) = delete;
    MessageBoxChild& operator=(const MessageBoxChild&) = delete;

    // True once a close signal has come, before the object or while it lived: the box must not
    // show, or was ended.
    bool EndedByClose() const;

private:
    int mSlot = -1; // where the child's pid and the close request are kept; -1 when every one was taken
};

} // namespace platform
