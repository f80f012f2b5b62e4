/*
 * Provides a display object on top of SDL that records screen modes and formats, creates surfaces
 * and palettes within a video memory budget, reports an adapter identity, simulates scan-line and
 * vertical-blank timing, and puts surfaces on the window. Settings from GetDisplaySetup (faults, a
 * forced desktop format, identity or refresh rate) are checked before any real query and win over
 * it. SetCooperativeLevel opens the screen and records the window and the exclusive flag. A
 * primary surface cannot be created until a window is recorded, and SetDisplayMode needs the
 * exclusive flag. The primary is held only weakly, so PresentPending shows its tracked changes
 * only while something else keeps that surface alive.
 */
#include "platform/display/DirectDisplay.h"

#include "platform/display/Device3D.h"
#include "platform/display/DisplayCore.h"
#include "platform/display/DisplayPalette.h"
#include "platform/display/DisplaySetup.h"
#include "platform/display/DisplaySurface.h"
#include "platform/display/Screen.h"
#include "platform/system/Clock.h"
#include "platform/window/Window.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform
{

using detail::PixelConverter;

namespace
{

// Both SetDisplayMode and CreateSurface reject any side above this, so a 16385-pixel-wide request
// fails in either place.
constexpr int kMaxSurfaceSide = 16384;

// Accepts only 16- or 32-bit RGB layouts with nonzero red, green and blue masks and no 8-bit
// palette flag. Any other layout is refused for non-texture surfaces.
bool IsDisplayFormat(const PixelFormat& f)
{
    return (f.bitCount == 16 || f.bitCount == 32) && (f.flags & kPixelRgb) &&
           !(f.flags & kPixelPaletteIndexed8) && f.redMask && f.greenMask && f.blueMask;
}

// Texture surfaces must match one of these four formats exactly. Near variants such as other mask
// orders do not qualify.
bool IsTextureFormat(const PixelFormat& f)
{
    return f == PixelFormat::Argb8888() || f == PixelFormat::Argb4444() || f == PixelFormat::Rgb565() ||
           f == PixelFormat::Palette8();
}

// The GUID of an adapter is made from its name: the same adapter keeps it from run to run.
void NameToGuid(const std::string& name, uint8_t guid[16])
{
    // Each character updates two running values with different mixing steps. Their 16 bytes, in
    // the machine's byte order, form the GUID, so an identical name always gives an identical
    // GUID.
    uint64_t h1 = 1469598103934665603ull, h2 = 1099511628211ull;
    for (unsigned char c : name)
    {
        h1 = (h1 ^ c) * 1099511628211ull;
        h2 = (h2 + c) * 6364136223846793005ull + 1442695040888963407ull;
    }
    std::memcpy(guid, &h1, 8);
    std::memcpy(guid + 8, &h2, 8);
}

// The kernel's render devices ("10de:1c82 nvidia"), read from the system's device tables; a
// device without readable details is named by its node. None on a machine without graphics
// hardware of its own (or without its driver).
std::vector<std::string> RenderDevices()
{
    std::vector<std::string> out;
    // Keeps only the first line, at most 255 characters. It strips trailing newlines and spaces
    // and a leading "0x", so a file holding "0x10de" gives "10de". A missing file gives an empty
    // string.
    auto read = [](const std::string& path)
    {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "r"))
        {
            char line[256];
            if (std::fgets(line, sizeof line, f)) text = line;
            std::fclose(f);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        if (text.rfind("0x", 0) == 0) text = text.substr(2);
        return text;
    };
    if (DIR* dir = opendir("/dev/dri"))
    {
        std::vector<std::string> nodes;
        while (dirent* e = readdir(dir))
            if (std::strncmp(e->d_name, "renderD", 7) == 0) nodes.push_back(e->d_name);
        closedir(dir);
        // readdir returns nodes in no fixed order, so they are sorted. This keeps the device list,
        // and therefore the description and the GUID made from it, the same from run to run.
        std::sort(nodes.begin(), nodes.end());
        for (const std::string& node : nodes)
        {
            std::string base = "/sys/class/drm/" + node + "/device/";
            std::string vendor = read(base + "vendor"), device = read(base + "device");
            char driver[PATH_MAX] = {};
            // readlink does not add a terminating null, so the length n bounds the copy. A failure
            // (-1) leaves the driver name empty.
            ssize_t n = readlink((base + "driver").c_str(), driver, sizeof driver - 1);
            std::string name = n > 0 ? std::string(driver, size_t(n)) : std::string();
            // When there is no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole
            // string is kept. An empty name stays empty.
            name = name.substr(name.find_last_of('/') + 1);
            out.push_back(vendor.empty() ? node : vendor + ":" + device + (name.empty() ? "" : " " + name));
        }
    }
    // A driver that draws without the kernel's render nodes.
    if (access("/dev/nvidia0", F_OK) == 0) out.push_back("nvidia0");
    return out;
}

// The name of the adapter behind an OpenGL renderer, read with the renderer's context current.
std::string GlRendererString()
{
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time. Without it, or without a current GL context, the
    // result is an empty string, and the caller then falls back to the SDL renderer's name.
    auto glGetStringFn = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!glGetStringFn || !SDL_GL_GetCurrentContext()) return std::string();
    const unsigned char* text = glGetStringFn(0x1F01); // the renderer's name
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// A surface's pixels in main memory as the screen shows them.
ScreenImage ImageOf(const DisplaySurface& surface)
{
    ScreenImage image;
    image.bits = DisplaySurface::Access::Pixels(surface);
    image.pitch = DisplaySurface::Access::Pitch(surface);
    image.width = surface.Width();
    image.height = surface.Height();
    image.format = surface.Format();
    return image;
}

// Whether the surface can be shown now: the frame's blit to the screen (a test's fault), on the
// main thread, a surface neither lost nor locked.
DisplayResult CanPresent(const DisplaySurface& surface)
{
    // The checks run in this order and the first match is returned, so a test fault overrides
    // every other state.
    if (GetDisplaySetup().faults.blt) return kErrGeneric;
    if (!detail::OnMainThread()) return kErrWasStillDrawing;
    if (surface.IsLost()) return kErrSurfaceLost;
    if (surface.IsLocked()) return kErrSurfaceBusy;
    return kDisplayOk;
}

} // namespace

// The output is cleared first, so a failure (video not up) always leaves it empty.
DisplayResult DirectDisplay::Create(std::shared_ptr<DirectDisplay>& out)
{
    out.reset();
    if (!detail::GetDesktop().videoUp) return kErrGeneric;
    out.reset(new DirectDisplay());
    out->mScreenFormat = DesktopFormat();
    return kDisplayOk;
}

DirectDisplay::~DirectDisplay() = default;

// A forced format wins. A 15- or 16-bit desktop is reported as 16 bits with SDL's masks, so a
// 15-bit desktop gives a 16-bit format whose masks cover 15 bits. A 32-bit desktop with red in the
// low byte and blue in the third gives Bgr32, and every other case, including video not up, gives
// Rgb32.
PixelFormat DirectDisplay::DesktopFormat()
{
    if (GetDisplaySetup().desktopFormat) return *GetDisplaySetup().desktopFormat;
    SDL_DisplayMode mode;
    if (detail::GetDesktop().videoUp && SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        int bpp = 0;
        Uint32 r = 0, g = 0, b = 0, a = 0;
        if (SDL_PixelFormatEnumToMasks(mode.format, &bpp, &r, &g, &b, &a) && (bpp == 16 || bpp == 15))
            return PixelFormat{kPixelRgb, 16, r, g, b, 0};
        if (bpp == 32 && r == 0xFF && b == 0xFF0000) return PixelFormat::Bgr32();
    }
    return PixelFormat::Rgb32(); // 24-bit desktops keep their pixels in 32 bits
}

DisplayResult DirectDisplay::SetCooperativeLevel(WindowId window, bool exclusiveFullScreen, bool vsync,
                                                 bool accelerated)
{
    // The checks reject in order: a missing window, a refused exclusive mode, then a call off the
    // main thread. Only then is the screen opened, through the renderer when accelerated and
    // through the window surface otherwise.
    if (window == kNoWindow || !MainWindowExists()) return kErrInvalidParams;
    if (exclusiveFullScreen && GetDisplaySetup().faults.refuseMode) return kErrUnsupportedMode;
    if (!detail::OnMainThread()) return kErrWasStillDrawing;
    std::string error;
    if (!OpenScreen(accelerated ? ScreenRoad::Renderer : ScreenRoad::WindowSurface, vsync, error))
        return kErrGeneric;
    mWindow = window;
    mExclusive = exclusiveFullScreen;
    // A mode set earlier survives only a repeated exclusive call. Otherwise the window's current
    // size and the desktop format replace it and the mode flag is cleared.
    if (!mModeSet || !exclusiveFullScreen)
    {
        SDL_Window* w = detail::GetDesktop().window;
        SDL_GetWindowSize(w, &mScreenWidth, &mScreenHeight);
        mScreenFormat = DesktopFormat();
        mModeSet = false;
    }
    return kDisplayOk;
}

// Only the recorded size and format change, and no SDL call is made. New surfaces, the primary
// among them, take these values.
DisplayResult DirectDisplay::SetDisplayMode(int width, int height, int bits)
{
    if (!mExclusive) return kErrNoExclusiveMode;
    if (GetDisplaySetup().faults.refuseMode) return kErrUnsupportedMode;
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return kErrInvalidMode;
    if (bits != 16 && bits != 32) return kErrUnsupportedMode;
    mScreenWidth = width;
    mScreenHeight = height;
    if (bits == 16)
    {
        // At 16 bits the format comes from the setup. At 32 bits the desktop format is used when
        // it is 32-bit, otherwise Rgb32.
        mScreenFormat = GetDisplaySetup().mode16Format;
    }
    else
    {
        PixelFormat desktop = DesktopFormat();
        mScreenFormat = desktop.bitCount == 32 ? desktop : PixelFormat::Rgb32();
    }
    mModeSet = true;
    return kDisplayOk;
}

// The recorded width and height are kept, and only the format returns to the desktop's.
DisplayResult DirectDisplay::RestoreDisplayMode()
{
    mModeSet = false;
    mScreenFormat = DesktopFormat();
    return kDisplayOk;
}

DisplayResult DirectDisplay::CreateSurface(const SurfaceDesc& descIn, std::shared_ptr<DisplaySurface>& out)
{
    out.reset();
    const DisplaySetup& setup = GetDisplaySetup();
    if (setup.faults.createSurface) return kErrOutOfVideoMemory;
    SurfaceDesc desc = descIn;
    // A primary always takes the screen's size and format, whatever the description asked for.
    // Other surfaces without a format take the screen format.
    if (desc.primary)
    {
        if (mWindow == kNoWindow) return kErrInvalidParams;
        // mPrimary is a weak reference, so a new primary becomes possible once every owner of the
        // old one has released it.
        if (mPrimary.lock()) return kErrInvalidParams; // one primary per display
        desc.width = mScreenWidth;
        desc.height = mScreenHeight;
        desc.format = mScreenFormat;
        desc.hasFormat = true;
    }
    else if (!desc.hasFormat)
    {
        desc.format = mScreenFormat;
        desc.hasFormat = true;
    }
    if (desc.width <= 0 || desc.height <= 0 || desc.width > kMaxSurfaceSide || desc.height > kMaxSurfaceSide)
        return kErrInvalidParams;
    if (desc.texture ? !IsTextureFormat(desc.format) : !IsDisplayFormat(desc.format))
        return kErrInvalidPixelFormat;
    // Only non-texture surfaces that live in video memory, are primary, or are render targets
    // count against the budget. The size is computed in 64 bits, so 1024×768 at 4 bytes adds
    // 3,145,728 bytes without overflow.
    bool video = !desc.texture && (desc.memory == SurfaceMemory::Video || desc.primary || desc.renderTarget);
    uint64_t bytes = uint64_t(desc.width) * uint64_t(desc.height) * uint64_t(desc.format.BytesPerPixel());
    if (video && detail::VideoBytesInUse() + bytes > setup.videoMemory) return kErrOutOfVideoMemory;

    std::shared_ptr<DisplaySurface> surface = DisplaySurface::Access::Make(desc);
    if (desc.renderTarget && !DisplaySurface::Access::MakeRenderTarget(*surface)) return kErrOutOfVideoMemory;
    if (desc.primary)
    {
        if (desc.backBuffers > 0)
        {
            // The back buffer copies the primary's description but is not primary itself and has
            // no back buffers of its own. Both it and the primary record their changed areas for
            // later presenting.
            SurfaceDesc back = desc;
            back.primary = false;
            back.backBuffers = 0;
            std::shared_ptr<DisplaySurface> backBuffer = DisplaySurface::Access::Make(back);
            if (back.renderTarget && !DisplaySurface::Access::MakeRenderTarget(*backBuffer))
                return kErrOutOfVideoMemory;
            DisplaySurface::Access::TrackChanges(*backBuffer);
            DisplaySurface::Access::SetBackBuffer(*surface, backBuffer);
        }
        mPrimary = surface;
        DisplaySurface::Access::TrackChanges(*surface);
    }
    out = surface;
    return kDisplayOk;
}

DisplayResult DirectDisplay::CreatePalette(const uint32_t* entries, bool withAlpha,
                                           std::shared_ptr<DisplayPalette>& out)
{
    // A palette is created every time, and this call never reports an error.
    out = std::make_shared<DisplayPalette>(entries, withAlpha);
    return kDisplayOk;
}

DisplayResult DirectDisplay::GetAvailableVidMem(uint32_t& total, uint32_t& free) const
{
    total = GetDisplaySetup().videoMemory;
    uint64_t used = detail::VideoBytesInUse();
    // When use exceeds the budget, free is clamped to 0 instead of wrapping around as an unsigned
    // value.
    free = used >= total ? 0 : uint32_t(total - used);
    return kDisplayOk;
}

// A forced identity is returned unchanged. Otherwise the description combines the SDL video driver
// and the kernel render devices without creating a renderer. The driver field is the file that
// holds SDL_CreateRenderer, and the GUID is hashed from the description, so adding or removing a
// device changes it.
DisplayResult DirectDisplay::GetDeviceIdentifier(AdapterIdentity& out) const
{
    if (GetDisplaySetup().identity)
    {
        out = *GetDisplaySetup().identity;
        return kDisplayOk;
    }
    out = AdapterIdentity();
    // Known without a renderer (which would load the 3D libraries): the desktop layer and the
    // graphics devices the kernel offers to draw with.
    const char* video = SDL_GetCurrentVideoDriver();
    std::vector<std::string> devices = RenderDevices();
    std::string list;
    for (const std::string& device : devices)
        list += (list.empty() ? "" : ", ") + device;
    out.hasRenderDevice = !devices.empty();
    out.description = std::string(video ? video : "no video") + " display, " +
                      (devices.empty() ? std::string("no render device") : "render device " + list);
    // The driver is the library that draws: SDL's own file.
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&SDL_CreateRenderer), &info) && info.dli_fname)
        out.driver = info.dli_fname;
    NameToGuid(out.description, out.guid);
    return kDisplayOk;
}

// A renderer screen is opened on demand, but only when the main window exists. The renderer's
// name, its accelerated flag and a description are filled in. For OpenGL renderers the description
// uses the GL renderer string when one can be read.
DisplayResult DirectDisplay::DescribeRenderer(AdapterIdentity& identity)
{
    if (GetDisplaySetup().identity) return kDisplayOk; // a test's adapter stands as it is
    if (!detail::OnMainThread()) return kErrWasStillDrawing;
    std::string error;
    if (!ScreenHasRenderer() && (!MainWindowExists() || !OpenScreen(ScreenRoad::Renderer, false, error)))
        return kErrGeneric;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(detail::GetDesktop().renderer, &info) != 0) return kErrGeneric;
    identity.renderer = info.name ? info.name : "";
    identity.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    std::string adapter = identity.renderer == "opengl" || identity.renderer == "opengles2"
                              ? GlRendererString()
                              : std::string();
    const char* video = SDL_GetCurrentVideoDriver();
    identity.description = (adapter.empty() ? "SDL " + identity.renderer + " renderer" : adapter) + " (" +
                           (video ? video : "no video") + ")";
    return kDisplayOk;
}

DisplayResult DirectDisplay::GetMonitorFrequency(int& hertz) const
{
    if (GetDisplaySetup().refreshRate)
        hertz = *GetDisplaySetup().refreshRate;
    else
        hertz = GetDesktopRefreshRate();
    // The value written to hertz stays as it is even when zero or negative, and then the call
    // reports unsupported.
    return hertz > 0 ? kDisplayOk : kErrUnsupported;
}

DisplayResult DirectDisplay::GetScanLine(int& line) const
{
    int hertz = 0;
    // When no rate is known, 60 Hz is assumed.
    if (GetMonitorFrequency(hertz) < 0) hertz = 60;
    uint64_t frequency = Clock::Get().CounterFrequency();
    uint64_t period = frequency / uint64_t(hertz);
    if (period == 0) period = 1;
    uint64_t phase = Clock::Get().Counter() % period;
    // The last twentieth of a refresh is the vertical blank.
    uint64_t visible = period - period / 20;
    if (phase >= visible)
    {
        line = 0;
        return kErrVerticalBlankInProgress;
    }
    line = int(phase * uint64_t(std::max(mScreenHeight, 1)) / visible);
    return kDisplayOk;
}

// Sleeps until the next millisecond tick that is a multiple of the refresh period. At 60 Hz the
// period is 16 ms, so at tick 1000 (1000 % 16 = 8) it sleeps 8 ms. Above 1000 Hz the period
// becomes 0, the computed wait is 0, and there is no sleep.
DisplayResult DirectDisplay::WaitForVerticalBlank() const
{
    int hertz = 0;
    if (GetMonitorFrequency(hertz) < 0) hertz = 60;
    uint32_t period = uint32_t(1000 / hertz);
    uint32_t now = Clock::Get().Ticks();
    uint32_t wait = period - now % std::max<uint32_t>(period, 1);
    if (wait > 0 && wait <= period) Clock::Get().Sleep(wait);
    return kDisplayOk;
}

// Puts the primary's pending changes on the window and always reports success.
DisplayResult DirectDisplay::FlipToGDISurface()
{
    PresentPending();
    return kDisplayOk;
}

// Does nothing off the main thread, without a live primary, or while the primary is lost or
// locked. TakeChanged empties the change list, so each change is shown once.
void DirectDisplay::PresentPending()
{
    if (!detail::OnMainThread()) return;
    std::shared_ptr<DisplaySurface> primary = mPrimary.lock();
    if (!primary || primary->IsLost() || primary->IsLocked()) return;
    std::vector<SurfaceRect> changed = DisplaySurface::Access::TakeChanged(*primary);
    if (changed.empty()) return;
    // A picture with the renderer is shown from its texture, never read back.
    if (DisplaySurface::Access::OnGpu(*primary) && ScreenHasRenderer())
    {
        PresentScreenTexture(DisplaySurface::Access::Texture(*primary), primary->Width(), primary->Height());
        return;
    }
    PresentScreen(ImageOf(*primary), changed);
}

// Requires a renderer. A render target is made valid on the GPU and shown from its texture. Any
// other surface is shown as one rectangle covering it whole.
DisplayResult DirectDisplay::PresentSurface(DisplaySurface& surface)
{
    if (DisplayResult hr = CanPresent(surface); hr < 0) return hr;
    if (!ScreenHasRenderer()) return kErrGeneric;
    if (surface.Desc().renderTarget)
    {
        DisplayResult hr = DisplaySurface::Access::MakeGpuValid(surface);
        if (hr < 0) return hr;
        return PresentScreenTexture(DisplaySurface::Access::Texture(surface), surface.Width(),
                                    surface.Height())
                   ? kDisplayOk
                   : kErrGeneric;
    }
    const SurfaceRect whole{0, 0, surface.Width(), surface.Height()};
    return PresentScreen(ImageOf(surface), {whole}) ? kDisplayOk : kErrGeneric;
}

// Works only on the window-surface path: it refuses when a renderer exists or when the surface
// lives on the GPU.
DisplayResult DirectDisplay::PresentSurfaceRects(DisplaySurface& surface,
                                                 const std::vector<SurfaceRect>& rects)
{
    if (DisplayResult hr = CanPresent(surface); hr < 0) return hr;
    if (ScreenHasRenderer() || DisplaySurface::Access::OnGpu(surface)) return kErrGeneric;
    // What the primary holds is not what the window shows meanwhile: its changes are not shown.
    if (std::shared_ptr<DisplaySurface> primary = mPrimary.lock())
        DisplaySurface::Access::TakeChanged(*primary);
    return PresentScreen(ImageOf(surface), rects) ? kDisplayOk : kErrGeneric;
}

std::string DirectDisplay::RendererName() const
{
    return ScreenRendererName();
}

bool DirectDisplay::PresentsThroughRenderer() const
{
    return ScreenHasRenderer();
}

// The output is cleared first. The target must be a render target, the call must run on the main
// thread, and the current renderer must support render targets before the device is made.
DisplayResult DirectDisplay::CreateDevice(std::shared_ptr<DisplaySurface> target,
                                          std::unique_ptr<Device3D>& out)
{
    out.reset();
    if (GetDisplaySetup().faults.createDevice) return kErrInvalidDevice;
    if (!target || !target->Desc().renderTarget || !detail::OnMainThread()) return kErrInvalidDevice;
    SDL_Renderer* r = detail::GetDesktop().renderer;
    if (!r || !SDL_RenderTargetSupported(r)) return kErrInvalidDevice;
    return Device3D::Access::Make(std::move(target), out);
}

} // namespace platform
