#pragma once

// The copy of the program a message box shows from: on an X11 desktop the desktop layer forks
// the program, shows the box in the child and waits for the child's answer. While an object of
// this class lives, a fork made by its thread is such a child; the child then dies with that
// thread (and so with a killed program). Other forks are left as they are.
namespace platform
{

class MessageBoxChild
{
public:
    // Installs the fork hook. Once, at start-up, before any box; later calls do nothing.
    static void Prepare();

    // Marks this thread as showing a box until the object ends.
    MessageBoxChild();
    ~MessageBoxChild();
    MessageBoxChild(const MessageBoxChild&) = delete;
    MessageBoxChild& operator=(const MessageBoxChild&) = delete;
};

} // namespace platform
