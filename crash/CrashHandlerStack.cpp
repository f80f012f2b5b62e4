// Stack walk and symbol lookup: the symbol library, logical addresses and the two walks.
#include "crash/CrashHandler.h"

#include "base/StringUtils.h"
#include "platform/fault/CrashSignals.h"
#include "platform/fault/ModuleMap.h"
#include "platform/fault/SymbolReader.h"
#include "platform/system/Library.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace Kavo
{

namespace
{

// Set by LoadImageHelp and cleared by UnloadImageHelp; while gSymbols is null, WalkStack gives
// every frame a module line instead of a symbol.
platform::LibraryHandle gImageHelp = nullptr;
std::unique_ptr<platform::SymbolReader> gSymbols;

// LoadImageHelp succeeds only when every one of these entries resolves in the loaded library.
const char* const kImageHelpEntries[] = {"SymInitialize",        "SymSetOptions",    "SymCleanup",
                                         "UnDecorateSymbolName", "StackWalk",        "SymFunctionTableAccess",
                                         "SymGetModuleBase",     "SymGetSymFromAddr"};

// Lengths that keep every frame line within its 2048-byte line: a symbol's readable name is
// cut to 255 characters, a module's path to 259, a source path to 1024.
constexpr size_t kMaxSymbolName = 255;
constexpr size_t kMaxModulePath = 259;
constexpr size_t kMaxSourcePath = 1024;

// Takes the text by value and returns it whole when it fits; a 300-character name cut to 255 keeps
// its first 255 characters.
std::string Cut(std::string text, size_t length)
{
    if (text.size() > length) text.resize(length);
    return text;
}

// Section and offset are zeroed first because GetLogicalAddress writes them only as far as it
// finds them. An address no module holds gives an empty name and 0000:00000000. The buffer holds a
// 259-character path plus its terminator; longer paths are cut.
std::string ModuleLine(uint64_t pc, uint32_t& section, uint32_t& offset)
{
    char module[kMaxModulePath + 1] = "";
    section = 0;
    offset = 0;
    CrashHandler::GetLogicalAddress(pc, module, sizeof(module), section, offset);
    return CrashHandler::GetFileNamePart(module);
}

} // namespace

bool CrashHandler::LoadImageHelp()
{
    // A missing library or any missing entry returns false before the symbol reader is made;
    // otherwise the reader's Ready decides.
    gImageHelp = platform::LoadLibrary("IMAGEHLP.DLL");
    if (!gImageHelp) return false;
    for (const char* name : kImageHelpEntries)
        if (!platform::GetProcAddress(gImageHelp, name)) return false;
    gSymbols = std::make_unique<platform::SymbolReader>();
    return gSymbols->Ready();
}

void CrashHandler::UnloadImageHelp()
{
    gSymbols.reset();
    if (gImageHelp) platform::FreeLibrary(gImageHelp);
    gImageHelp = nullptr;
}

bool CrashHandler::GetLogicalAddress(uint64_t address, char* modulePath, size_t capacity, uint32_t& section,
                                     uint32_t& offset)
{
    platform::ModuleInfo module;
    // With capacity 0 nothing is written. Otherwise the path is copied, cut to capacity - 1 and
    // terminated, even when FindSection then fails. For example, capacity 4 and path "abcdef" give
    // "abc".
    if (capacity == 0 || !platform::ModuleMap::FindModule(address, module)) return false;
    size_t length = std::min(module.path.size(), capacity - 1);
    std::memcpy(modulePath, module.path.data(), length);
    modulePath[length] = '\0';
    return platform::ModuleMap::FindSection(module, address, section, offset);
}

std::string CrashHandler::WalkStack(const platform::CrashRecord& record)
{
    using u64 = unsigned long long;
    std::string text;
    // A negative frame count leaves count negative, so the loop writes no frames.
    int count = std::min(record.unwindFrameCount, platform::kMaxCrashFrames);
    for (int i = 0; i < count; ++i)
    {
        const platform::CrashFrame& frame = record.unwindFrames[i];
        // A zero frame or code address ends the walk here, so the unwindError line below is not
        // added.
        if (frame.frame == 0 || frame.pc == 0) return text;
        // A return address points after its call: its symbol and line are those of the call.
        uint64_t lookup = i == 0 ? frame.pc : frame.pc - 1;
        std::string name;
        uint64_t displacement = 0;
        if (gSymbols && gSymbols->FindSymbol(lookup, name, displacement))
        {
            std::string readable = platform::DemangleSymbol(name);
            name = Cut(readable.empty() ? name : readable, kMaxSymbolName);
            // Adding back pc - lookup measures the offset to the real return address. A caller
            // frame found 0x1F past its symbol's start at pc - 1 prints +20.
            text += StrFormat("%016llX %016llX %s+%llX\r\n", u64(frame.frame), u64(frame.pc), name.c_str(),
                              u64(displacement + (frame.pc - lookup)));
            std::string file;
            int line = 0;
            uint64_t lineAddress = 0;
            // The printed offset runs from the line's start address to frame.pc, not to the
            // looked-up address.
            if (gSymbols->FindSourceLine(lookup, file, line, lineAddress))
            {
                file = Cut(std::filesystem::path(file).lexically_normal().string(), kMaxSourcePath);
                text +=
                    StrFormat("    %s line %d +0x%llX\r\n", file.c_str(), line, u64(frame.pc - lineAddress));
            }
        }
        else
        {
            // Reached when there is no reader or no symbol is found. The frame then shows the
            // section:offset form that LookupMapFile can later rewrite.
            uint32_t section = 0, offset = 0;
            std::string module = ModuleLine(frame.pc, section, offset);
            text += StrFormat("%016llX %016llX %04X:%08X %s\r\n", u64(frame.frame), u64(frame.pc), section,
                              offset, module.c_str());
        }
        text += StrFormat("Params: %016llX %016llX %016llX %016llX\r\n", u64(frame.params[0]),
                          u64(frame.params[1]), u64(frame.params[2]), u64(frame.params[3]));
        text += "\r\n";
        // A frame's names may take long to read the first time: a step of the report each.
        platform::CrashReportStepDone();
    }
    // Added only when the walk ran to its count without meeting a zero frame.
    if (record.unwindError < 0) text += StrFormat("StackWalk failed (error %d)\r\n", record.unwindError);
    return text;
}

std::string CrashHandler::WalkFrames(const platform::CrashRecord& record)
{
    using u64 = unsigned long long;
    std::string text;
    int count = std::min(record.pointerFrameCount, platform::kMaxCrashFrames);
    platform::CrashFrame first;
    first.pc = record.registers.rip;
    first.frame = record.registers.rbp;
    // With no pointer frames, one line is built from rip and rbp, so the text is never empty. Its
    // columns are the code address, then the frame address, which is the reverse of WalkStack's
    // order.
    for (int i = 0; i < std::max(count, 1); ++i)
    {
        const platform::CrashFrame& frame = count > 0 ? record.pointerFrames[i] : first;
        uint32_t section = 0, offset = 0;
        std::string module = ModuleLine(frame.pc, section, offset);
        text += StrFormat("%016llX  %016llX  %04X:%08X %s\r\n", u64(frame.pc), u64(frame.frame), section,
                          offset, module.c_str());
    }
    return text;
}

} // namespace Kavo
