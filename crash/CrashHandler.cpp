// Crash handler and crash report: installing, the report text, "crash.txt" and the demo.
#include "crash/CrashHandler.h"

#include "app/KavoAppBase.h"
#include "base/StringUtils.h"
#include "platform/fault/CrashSignals.h"
#include "platform/fault/ExceptionCodes.h"
#include "platform/fault/LoadedObjects.h"
#include "platform/files/Files.h"
#include "platform/system/Library.h"
#include "platform/system/SystemVersion.h"

#include <algorithm>
#include <cstdlib>

namespace Kavo
{

const CrashHandler::ExceptionName CrashHandler::ExceptionNames[30] = {
    {platform::kExceptionSegmentNotification, "Segment Notification"},
    {platform::kExceptionBreakpoint, "Breakpoint"},
    {platform::kExceptionSingleStep, "Single step"},
    {platform::kExceptionWait0, "Wait 0"},
    {platform::kExceptionAbandonedWait0, "Abandoned Wait 0"},
    {platform::kExceptionUserApc, "User APC"},
    {platform::kExceptionTimeout, "Timeout"},
    {platform::kExceptionPending, "Pending"},
    {platform::kExceptionGuardPageViolation, "Guard Page Violation"},
    {platform::kExceptionDatatypeMisalignment, "Data Type Misalignment"},
    {platform::kExceptionAccessViolation, "Access Violation"},
    {platform::kExceptionInPageError, "In Page Error"},
    {platform::kExceptionNoMemory, "No Memory"},
    {platform::kExceptionIllegalInstruction, "Illegal Instruction"},
    {platform::kExceptionNoncontinuable, "Noncontinuable Exception"},
    {platform::kExceptionInvalidDisposition, "Invalid Disposition"},
    {platform::kExceptionArrayBoundsExceeded, "Array Bounds Exceeded"},
    {platform::kExceptionFloatDenormalOperand, "Float Denormal Operand"},
    {platform::kExceptionFloatDivideByZero, "Divide by Zero"},
    {platform::kExceptionFloatInexactResult, "Float Inexact Result"},
    {platform::kExceptionFloatInvalidOperation, "Float Invalid Operation"},
    {platform::kExceptionFloatOverflow, "Float Overflow"},
    {platform::kExceptionFloatStackCheck, "Float Stack Check"},
    {platform::kExceptionFloatUnderflow, "Float Underflow"},
    {platform::kExceptionIntegerDivideByZero, "Integer Divide by Zero"},
    {platform::kExceptionIntegerOverflow, "Integer Overflow"},
    {platform::kExceptionPrivilegedInstruction, "Privileged Instruction"},
    {platform::kExceptionStackOverflow, "Stack Overflow"},
    {platform::kExceptionControlCExit, "Ctrl+C Exit"},
    {0xFFFFFFFF, ""},
};

std::string CrashHandler::ErrorTitle;
std::string CrashHandler::ReportText;
std::string CrashHandler::UserText;
std::string CrashHandler::AttachmentPath;
bool CrashHandler::AttachFile = false;
std::string CrashHandler::ServerHost;
bool CrashHandler::WindowsDone = false;
int CrashHandler::DotCount = 0;
const std::wstring CrashHandler::ErrorIntroText = L"An unexpected error has occured!";
const std::wstring CrashHandler::DetailsIntroText =
    L"Please help out by providing as much information as you can about this crash.";
const std::wstring CrashHandler::ConnectFailedText = L"Failed to connect to server.";
CrashWindowHost* CrashHandler::sWindowHost = nullptr;

namespace
{

// Text into a buffer set aside in advance, without allocating: the report's lines that the
// first words written at the fault share with the whole report.
class FixedText
{
public:
    FixedText(char* buffer, size_t capacity) : mBuffer(buffer), mCapacity(capacity) {}

    FixedText& operator<<(const char* text)
    {
        while (*text && mLength < mCapacity)
            mBuffer[mLength++] = *text++;
        return *this;
    }
    // digits: at least that many, zeros in front; upper: A-F rather than a-f.
    FixedText& Hex(uint64_t value, int digits, bool upper = true)
    {
        char reversed[16];
        int count = 0;
        do
        {
            int digit = int(value & 0xF);
            reversed[count++] = char(digit < 10 ? '0' + digit : (upper ? 'A' : 'a') + digit - 10);
            value >>= 4;
        } while (value != 0 && count < 16);
        while (count < digits && count < 16)
            reversed[count++] = '0';
        while (count > 0 && mLength < mCapacity)
            mBuffer[mLength++] = reversed[--count];
        return *this;
    }
    size_t Length() const { return mLength; }

private:
    char* mBuffer;
    size_t mCapacity;
    size_t mLength = 0;
};

// Room for the exception line, every frame of either walk, the registers and the modules.
char gPlainReport[128 * 1024];

// The text after the path's last slash or backslash (the whole path without either), without
// allocating.
const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') name = c + 1;
    return name;
}

// The report's first line: the exception by its name when the table has one.
void WriteExceptionLine(FixedText& text, const platform::CrashRecord& record)
{
    const CrashHandler::ExceptionName* found = nullptr;
    for (const CrashHandler::ExceptionName* row = CrashHandler::ExceptionNames; row->code != 0xFFFFFFFF;
         ++row)
        if (row->code == record.exceptionCode)
        {
            found = row;
            break;
        }
    if (found && *found->name)
        text << "Exception: " << found->name << " (code 0x";
    else
        text << "Unknown exception: (code 0x";
    text.Hex(record.exceptionCode, 1, false) << ") at address ";
    text.Hex(record.address, 16) << " in thread ";
    text.Hex(record.threadId, 1) << "\r\n";
}

// The registers' lines.
void WriteRegisterLines(FixedText& text, const platform::CrashRegisters& r)
{
    const struct
    {
        const char* name;
        uint64_t value;
        const char* after;
    } registers[] = {
        {"RAX:", r.rax, " "},    {"RBX:", r.rbx, " "},    {"RCX:", r.rcx, " "}, {"RDX:", r.rdx, "\r\n"},
        {"RSI:", r.rsi, " "},    {"RDI:", r.rdi, " "},    {"R8:", r.r8, " "},   {"R9:", r.r9, "\r\n"},
        {"R10:", r.r10, " "},    {"R11:", r.r11, " "},    {"R12:", r.r12, " "}, {"R13:", r.r13, "\r\n"},
        {"R14:", r.r14, " "},    {"R15:", r.r15, "\r\n"}, {"RIP:", r.rip, " "}, {"RSP:", r.rsp, "  "},
        {"RBP:", r.rbp, "\r\n"},
    };
    for (const auto& reg : registers)
    {
        text << reg.name;
        text.Hex(reg.value, 16) << reg.after;
    }
    text << "CS:";
    text.Hex(r.cs, 4) << " SS:";
    text.Hex(r.ss, 4) << " FS:";
    text.Hex(r.fs, 4) << " GS:";
    text.Hex(r.gs, 4) << "\r\nFlags:";
    text.Hex(uint32_t(r.flags), 8) << "\r\n";
}

// The lines a writer above makes of value, as a text of their own (for the whole report).
template <class Write, class Value>
std::string TextOfLines(Write write, const Value& value)
{
    char buffer[1024];
    FixedText text(buffer, sizeof(buffer));
    write(text, value);
    return std::string(buffer, text.Length());
}

void ReportCrash(const platform::CrashRecord& record)
{
    CrashHandler::ExceptionFilter(record);
}

// The one static instance; the previous handlers come back at exit, after the static objects
// made later are gone.
CrashHandler gCrashHandler;
const int gRestoreAtExit = std::atexit(&CrashHandler::Restore);

} // namespace

// Named by the link of programs that install the crash handler (kavo_crash_reports), so that
// this file and its static instance are linked in.
extern "C" void KavoCrashHandlerLink() {}

CrashHandler::CrashHandler()
{
    Install();
}

void CrashHandler::Install()
{
    platform::InstallCrashHandlers(&ReportCrash);
}

void CrashHandler::Restore()
{
    platform::RestoreCrashHandlers();
}

long CrashHandler::ExceptionFilter(const platform::CrashRecord& record)
{
    // First what needs neither allocation nor lock: the faulting thread may hold either.
    size_t length =
        MakePlainReport(record, platform::LoadedObjects::Current(), gPlainReport, sizeof(gPlainReport));
    platform::NoteCrashReportFile("crash.txt", platform::WriteFileInPlace("crash.txt", gPlainReport, length));
    platform::CrashReportStepDone();
    if (KavoAppBase* app = gKavoAppForCrash.load()) app->CrashOccurred();
    platform::CrashReportStepDone();
    BuildReport(record);
    return 0;
}

size_t CrashHandler::MakePlainReport(const platform::CrashRecord& record,
                                     const platform::LoadedObjectList& objects, char* buffer, size_t capacity)
{
    FixedText text(buffer, capacity);
    WriteExceptionLine(text, record);
    text << kPlainReportNote << "\r\n\r\n";
    // The unwinder's frames, else the frame pointers': code address, frame address, and the
    // object holding the code with the distance from its load address (its link-time address).
    const bool unwound = record.unwindFrameCount > 0;
    const platform::CrashFrame* frames = unwound ? record.unwindFrames : record.pointerFrames;
    int count = std::clamp(unwound ? record.unwindFrameCount : record.pointerFrameCount, 0,
                           platform::kMaxCrashFrames);
    for (int i = 0; i < count; ++i)
    {
        text.Hex(frames[i].pc, 16) << "  ";
        text.Hex(frames[i].frame, 16) << "  ";
        if (const platform::LoadedObject* object = objects.Find(frames[i].pc))
        {
            text << FileNamePart(object->path) << "+0x";
            text.Hex(frames[i].pc - object->loadAddress, 8);
        }
        else
        {
            text << "?";
        }
        text << "\r\n";
    }
    text << "\r\n";
    WriteRegisterLines(text, record.registers);
    // The load addresses: the program's, and those of the objects holding a frame.
    text << "\r\nModules:\r\n";
    for (int m = 0; m < objects.count; ++m)
    {
        const platform::LoadedObject& object = objects.objects[m];
        bool listed = m == 0;
        for (int i = 0; i < count && !listed; ++i)
            listed = object.Holds(frames[i].pc);
        if (!listed) continue;
        text.Hex(object.loadAddress, 16) << "  " << object.path << "\r\n";
    }
    return text.Length();
}

std::string CrashHandler::MakeReportText(const platform::CrashRecord& record, bool symbols,
                                         std::string& title)
{
    std::string report = TextOfLines(WriteExceptionLine, record);

    // An address no module holds reads as an empty module at 0000:00000000.
    char module[2048] = "";
    uint32_t section = 0, offset = 0;
    GetLogicalAddress(record.address, module, sizeof(module), section, offset);
    report += "Module: " + GetFileNamePart(module) + "\r\n";
    report += StrFormat("Logical Address: %04X:%08X\r\n", section, offset);
    report += "\r\n";
    title = StrFormat("Exception at %04X:%08X", section, offset);

    std::string stack = symbols ? WalkStack(record) : std::string();
    if (stack.empty()) stack = WalkFrames(record);
    report += stack + "\r\n";

    report += TextOfLines(WriteRegisterLines, record.registers);
    report += "\r\n";
    report += GetSystemInfo();
    return report;
}

void CrashHandler::BuildReport(const platform::CrashRecord& record)
{
    // Each step tells the crash watcher that the report is still moving.
    bool symbols = LoadImageHelp();
    platform::CrashReportStepDone();
    std::string title;
    std::string report = MakeReportText(record, symbols, title);
    platform::CrashReportStepDone();

    KavoAppBase* app = gKavoAppForCrash.load();
    if (app)
    {
        std::string block = app->GetCrashInfoText();
        if (!block.empty()) report += "\r\n" + block;
        app->CopyToClipboard(report);
    }
    if (symbols) LookupMapFile(report);
    WriteCrashFile(report);
    platform::CrashReportStepDone();

    if (app)
    {
        if (app->mRecordingDemo)
        {
            // The demo ends at the crash's update with a no-op event.
            app->WriteDemoEventHeader();
            app->mDemo.mBuffer.WriteNumBits(0, 1);
            app->mDemo.mBuffer.WriteNumBits(DemoStream::kFiller, 5);
            app->WriteDemoFile();
            AttachmentPath = app->mDemoFileName;
        }
        AttachFile = app->mRecordingDemo;
        std::string attachment = app->GetCrashReportAttachment();
        if (!attachment.empty())
        {
            AttachmentPath = attachment;
            AttachFile = true;
        }
        app->mRecordingDemo = false;
        app->mPlayingDemo = false;
    }

    // Written whole, the demo too: a close signal ends the process from here on.
    platform::CrashReportWritten();
    ShowErrorWindow(report, title);
    UnloadImageHelp();
}

std::string CrashHandler::GetSystemInfo()
{
    platform::SystemVersion version = platform::GetSystemVersion();
    std::string text =
        "System Ver: " + version.system + " " + version.release + " " + version.machine + "\r\n";
    KavoAppBase* app = gKavoAppForCrash.load();
    if (!app) return text;
    const char* const modules[2][2] = {{"ddraw.dll", "DDraw Ver: "}, {"dsound.dll", "DSound Ver: "}};
    for (const auto& module : modules)
    {
        platform::LibraryHandle library = platform::LoadLibrary(module[0]);
        if (!library) continue;
        text += module[1] + app->GetProductVersion(module[0]) + "\r\n";
        platform::FreeLibrary(library);
    }
    return text;
}

std::string CrashHandler::GetFileNamePart(const std::string& path)
{
    return FileNamePart(path.c_str());
}

void CrashHandler::WriteCrashFile(const std::string& report)
{
    // Whole or not at all: the first words written at the fault stay until this replaces them.
    platform::WriteFileAtomically("crash.txt", report + "\r\n");
}

} // namespace Kavo
