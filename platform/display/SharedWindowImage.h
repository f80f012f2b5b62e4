#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The main window's picture in memory the X server shares (MIT-SHM): the surface road writes the
// screen into it and shows rectangles of it, each shown with one request and no wait for the
// server's answer. The server reads the memory after the request, so the picture is not written
// again until the server has said it has read it (an event that comes with the program's other
// events; a wait for it only when it has not come yet). Where it cannot be had (not an X11
// desktop, no shared memory, a server on another machine, pixels other than 32-bit 0x??RRGGBB)
// the window's own SDL surface is used instead. Main thread only.
namespace platform
{

class SharedWindowImage
{
public:
    SharedWindowImage() = default;
    ~SharedWindowImage();
    SharedWindowImage(const SharedWindowImage&) = delete;
    SharedWindowImage& operator=(const SharedWindowImage&) = delete;

    // The picture of window at width x height, ready to be written (the server has read what
    // was shown of it), as a surface of 32-bit 0x??RRGGBB pixels over the shared memory; made
    // anew when its X11 window or the size changed. Null where it cannot be had.
    SDL_Surface* For(SDL_Window* window, int width, int height);
    // Whether the last For made the picture anew (its pixels then hold nothing shown yet).
    bool MadeAnew() const { return mMadeAnew; }
    // Shows the rectangles of the picture in the window. False when there is none.
    bool Show(const SDL_Rect* rects, int count);
    // What the server shows of the window, for checks: 0xFF?????? words of the picture's size
    // into argb. False when there is no picture or the server would not say.
    bool ReadFromServer(std::vector<uint32_t>& argb) const;
    // The picture the window was last shown from (null when none), for reading it back.
    SDL_Surface* Shown() const { return mSurface; }
    // Takes the server's words that it has read the picture off the connection, before they
    // would wake the program's event loop for nothing.
    void TakeNotices();
    // Gives the picture and its shared memory back.
    void Release();

private:
    bool Make(int width, int height);
    void WaitUntilRead();

    void* mDisplay = nullptr;  // Display*
    unsigned long mWindow = 0; // the X11 window shown into
    void* mGc = nullptr;       // GC
    void* mImage = nullptr;    // XImage*
    void* mShm = nullptr;      // XShmSegmentInfo*: the segment's id and address
    bool mAttached = false;    // the server has the memory
    int mNoticeType = 0;       // the event type of the server's word that it has read it
    SDL_Surface* mSurface = nullptr;
    unsigned long mShownSerial = 0; // the request of the last rectangle shown
    bool mUnread = false;           // the server may not have read it yet
    bool mMadeAnew = false;
    // A window where the picture could not be made is not tried again.
    unsigned long mRefusedWindow = 0;
};

} // namespace platform
