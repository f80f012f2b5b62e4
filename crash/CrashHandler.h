#pragma once

#include "platform/fault/CrashRecord.h"
#include "platform/fault/LoadedObjects.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kavo
{

class CrashWindowHost;

// The process-wide crash handler. Its one static instance installs it while static objects are
// built (programs that want it link with kavo_crash_reports, crash/CMakeLists.txt), and the
// previous handlers come back at exit.
//
// The road of one crash: a fault signal or an uncaught exception on any thread -> the signal
// handler keeps registers and stack walks (platform/fault/CrashSignals.h) -> on the crash watcher
// thread: ExceptionFilter -> a short "crash.txt" (addresses placed in their modules, registers,
// load addresses: nothing that may wait) -> KavoAppBase::CrashOccurred -> BuildReport: report
// text, clipboard, link-map names and lines, "crash.txt" again, whole, the demo being recorded,
// the crash windows (and the upload, when ServerHost is set) -> the process ends with the fault's
// signal; or at once, when the windows have not shown within platform::kCrashWindowTimeLimitMs of
// the report's last step, or when a close signal came and the report is written.
//
// All state is process-wide and static, shared by the report, the windows and the upload.
class CrashHandler
{
public:
    // Installs (the static instance's construction).
    CrashHandler();

    // --- Crash handler and report ---
    static void Install();
    static void Restore();
    // Runs on the crash watcher thread; always 0: the process then ends with its signal.
    static long ExceptionFilter(const platform::CrashRecord& record);
    static void BuildReport(const platform::CrashRecord& record);
    // The report text up to the application's block, and the crash's title. symbols: the
    // symbolic walk is used (LoadImageHelp succeeded).
    static std::string MakeReportText(const platform::CrashRecord& record, bool symbols, std::string& title);
    // The first words of the report, written before anything that may wait: the exception
    // line, kPlainReportNote, the stack walk's frames (code and frame address, and the module
    // holding the code with its offset: module+0xOFFSET, the offset being the code's link-time
    // address, as the link map and the program file have it), the registers, and the load
    // addresses of the program and of each module holding a frame. Made into buffer from
    // objects (read before the fault) without allocating. Returns the length (cut to capacity).
    static size_t MakePlainReport(const platform::CrashRecord& record,
                                  const platform::LoadedObjectList& objects, char* buffer, size_t capacity);
    static constexpr const char* kPlainReportNote =
        "The short report, written first at the fault: the whole report did not follow.";
    static std::string GetSystemInfo();
    static std::string GetFileNamePart(const std::string& path);
    static void WriteCrashFile(const std::string& report);

    struct ExceptionName
    {
        uint32_t code;
        const char* name;
    };
    // 29 names and a closing row of code 0xFFFFFFFF, searched from the top.
    static const ExceptionName ExceptionNames[30];

    // --- Stack walk and symbol lookup ---
    // True when the unwinder and the symbol reader are there ("IMAGEHLP.DLL" stands for them
    // among the run-time modules) and the process's symbols could be read.
    static bool LoadImageHelp();
    static void UnloadImageHelp();
    // Module path (into a buffer of capacity bytes, cut to fit) and logical address of a code
    // address. False when no loaded object, or none of its sections, holds it; the outputs are
    // written only as far as they were found.
    static bool GetLogicalAddress(uint64_t address, char* modulePath, size_t capacity, uint32_t& section,
                                  uint32_t& offset);
    // The unwinder's frames with symbol names and source lines (empty when it found none).
    static std::string WalkStack(const platform::CrashRecord& record);
    // The frame-pointer walk's frames with logical addresses (never empty).
    static std::string WalkFrames(const platform::CrashRecord& record);
    // Rewrites every logical address of the report into the symbol and source line that the
    // first "*.map" file of the current folder gives for it.
    static void LookupMapFile(std::string& report);
    // True when every character is a hexadecimal digit (an empty text gives 0).
    static bool ParseHex(std::string_view text, uint32_t& value);

    // --- Crash windows ---
    // Shows the crash windows on the window host (the installed one, else windows of their own
    // on the desktop, or stderr without one) and returns when they are done.
    static void ShowErrorWindow(const std::string& report, const std::string& title);
    // Tests install a scripted host; null restores the choice above.
    static void SetWindowHost(CrashWindowHost* host) { sWindowHost = host; }

    // --- Report upload ---
    // Thread procedure: sends the upload request to ServerHost through gHTTPTransfer.
    static void SubmitReport();
    // The whole upload request (request line, headers, multipart body).
    static std::string MakeUploadRequest();

    // --- Process-wide state ---
    static std::string ErrorTitle;
    static std::string ReportText;
    static std::string UserText;
    static std::string AttachmentPath;
    static bool AttachFile;
    // The report server, "host" or "host:port"; empty (the default) offers no upload.
    static std::string ServerHost;
    static bool WindowsDone;
    static int DotCount;
    static const std::wstring ErrorIntroText;
    static const std::wstring DetailsIntroText;
    static const std::wstring ConnectFailedText;

private:
    static CrashWindowHost* sWindowHost;
};

} // namespace Kavo
