/*
 * Keeps a window's picture in System V shared memory that the X server has attached, so pixels
 * written through an SDL surface reach the window by MIT-SHM put requests instead of over the
 * connection. For builds the picture through Make once per X11 window and size, and before handing
 * it out waits until the server has read what Show last sent. Show queues one put per rectangle
 * and records its request serial; TakeNotices and WaitUntilRead clear the unread flag from events
 * or a sync. Release undoes everything in order: server detach, local detach and removal, then
 * image and GC. The last window that failed is not tried again.
 */
#include "platform/display/SharedWindowImage.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform
{

namespace
{

bool gAttachFailed = false;

// Installed only around XShmAttach and its XSync: any X error in that span counts as a failed
// attach, whatever request caused it.
int NoteAttachFailure(Display*, XErrorEvent*)
{
    gAttachFailed = true;
    return 0;
}

Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

SharedWindowImage::~SharedWindowImage()
{
    Release();
}

SDL_Surface* SharedWindowImage::For(SDL_Window* window, int width, int height)
{
    mMadeAnew = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || width <= 0 || height <= 0 || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
    {
        Release();
        return nullptr;
    }
    const unsigned long xWindow = info.info.x11.window;
    // A surface for another window or size is dropped, e.g. a resize from 800x600 to 1024x768
    // releases it and makes it anew.
    if (mSurface && (xWindow != mWindow || mSurface->w != width || mSurface->h != height)) Release();
    if (!mSurface)
    {
        if (xWindow == mRefusedWindow) return nullptr;
        mDisplay = info.info.x11.display;
        mWindow = xWindow;
        if (!Make(width, height))
        {
            // Make returns early without cleaning up, so whatever it built before failing is freed
            // here.
            Release();
            mRefusedWindow = xWindow;
            return nullptr;
        }
        mMadeAnew = true;
    }
    // A fresh surface also passes here; its unread flag is false after Release, so nothing waits.
    WaitUntilRead();
    return mSurface;
}

bool SharedWindowImage::Make(int width, int height)
{
    Display* display = AsDisplay(mDisplay);
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // Asked first: a request of the extension's where the server has none makes Xlib say so on
    // the terminal.
    if (!XShmQueryExtension(display) || !XShmQueryVersion(display, &major, &minor, &pixmaps)) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, mWindow, &attributes) || !attributes.visual) return false;
    const Visual* visual = attributes.visual;
    // Only this 0xRRGGBB layout matches the SDL_PIXELFORMAT_RGB888 surface made below.
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
        return false;
    auto* shm = new XShmSegmentInfo{};
    shm->shmid = -1;
    mShm = shm;
    XImage* image = XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                                    shm, unsigned(width), unsigned(height));
    if (!image) return false;
    // The image comes before the segment because its bytes_per_line sets the segment's size.
    mImage = image; // its obdata is the segment's record, which this object owns
    // Rows must hold 4 bytes per pixel: width 800 needs at least 3200 bytes per line.
    if (image->bits_per_pixel != 32 || image->bytes_per_line < width * 4) return false;
    shm->shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (shm->shmid < 0) return false;
    void* address = shmat(shm->shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) return false;
    shm->shmaddr = image->data = static_cast<char*>(address);
    shm->readOnly = False;
    // A server on another machine cannot attach the memory: it says so in an error, waited for.
    gAttachFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteAttachFailure);
    const Status attached = XShmAttach(display, shm);
    XSync(display, False);
    XSetErrorHandler(previous);
    // The memory goes once both sides have let it go, also when the program ends another way.
    shmctl(shm->shmid, IPC_RMID, nullptr);
    mAttached = attached && !gAttachFailed;
    if (!mAttached) return false;
    // XShmPutImage with send_event True makes the server send an event of this type after each
    // put.
    mNoticeType = XShmGetEventBase(display) + ShmCompletion;
    mGc = XCreateGC(display, mWindow, 0, nullptr);
    mSurface = SDL_CreateRGBSurfaceWithFormatFrom(address, width, height, 32, image->bytes_per_line,
                                                  SDL_PIXELFORMAT_RGB888);
    return mGc != nullptr && mSurface != nullptr;
}

void SharedWindowImage::WaitUntilRead()
{
    if (!mUnread) return;
    Display* display = AsDisplay(mDisplay);
    // The server's word that it has read the picture is an event: what has come is taken, and
    // only when it is not there yet is the server asked and waited for.
    TakeNotices();
    if (mUnread) XSync(display, False);
    mUnread = false;
}

void SharedWindowImage::TakeNotices()
{
    if (!mSurface || !mUnread) return;
    Display* display = AsDisplay(mDisplay);
    XEvent event;
    while (XCheckTypedEvent(display, mNoticeType, &event))
    {
    }
    // The signed difference keeps the test right across serial wraparound: shown 1000, processed
    // 1002 gives 2, so the picture has been read.
    if (long(LastKnownRequestProcessed(display) - mShownSerial) >= 0) mUnread = false;
}

bool SharedWindowImage::Show(const SDL_Rect* rects, int count)
{
    if (!mSurface) return false;
    Display* display = AsDisplay(mDisplay);
    auto* image = static_cast<XImage*>(mImage);
    for (int i = 0; i < count; ++i)
    {
        const SDL_Rect& r = rects[i];
        if (r.w <= 0 || r.h <= 0) continue;
        XShmPutImage(display, mWindow, static_cast<GC>(mGc), image, r.x, r.y, r.x, r.y, unsigned(r.w),
                     unsigned(r.h), True);
        // The put just queued is the request before the next one, so its serial is NextRequest
        // minus one.
        mShownSerial = NextRequest(display) - 1;
        mUnread = true;
    }
    XFlush(display);
    return true;
}

bool SharedWindowImage::ReadFromServer(std::vector<uint32_t>& argb) const
{
    if (!mSurface) return false;
    Display* display = AsDisplay(mDisplay);
    // Earlier puts must be drawn before the window is read back.
    XSync(display, False);
    XImage* got =
        XGetImage(display, mWindow, 0, 0, unsigned(mSurface->w), unsigned(mSurface->h), AllPlanes, ZPixmap);
    if (!got) return false;
    argb.assign(size_t(mSurface->w) * size_t(mSurface->h), 0);
    for (int y = 0; y < mSurface->h; ++y)
        for (int x = 0; x < mSurface->w; ++x)
            argb[size_t(y) * size_t(mSurface->w) + size_t(x)] = 0xFF000000u | uint32_t(XGetPixel(got, x, y));
    XDestroyImage(got);
    return true;
}

void SharedWindowImage::Release()
{
    Display* display = AsDisplay(mDisplay);
    if (mSurface) SDL_FreeSurface(mSurface);
    mSurface = nullptr;
    auto* shm = static_cast<XShmSegmentInfo*>(mShm);
    if (display && shm && mAttached)
    {
        // The server lets go of the memory before it is given back here.
        XShmDetach(display, shm);
        // The sync makes the server drop the memory before shmdt below.
        XSync(display, False);
    }
    if (shm && shm->shmaddr) shmdt(shm->shmaddr);
    if (shm && shm->shmid >= 0) shmctl(shm->shmid, IPC_RMID, nullptr);
    if (auto* image = static_cast<XImage*>(mImage))
    {
        // The data and obdata pointers are cleared so XDestroyImage frees neither the shared
        // memory nor the segment record, which are given back separately.
        image->data = nullptr;
        image->obdata = nullptr;
        XDestroyImage(image);
    }
    delete shm;
    if (display && mGc) XFreeGC(display, static_cast<GC>(mGc));
    mImage = nullptr;
    mShm = nullptr;
    mAttached = false;
    mGc = nullptr;
    mUnread = false;
    mWindow = 0;
}

} // namespace platform
