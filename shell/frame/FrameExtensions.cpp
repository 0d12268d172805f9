/*
 * Keeps every page extension in one process-wide registry, built on first use and replaced whole
 * by ClearFrameExtensions. Operations, creators and hooks sit in fixed arrays indexed by their
 * enum, so an unset slot is simply an empty function. Single commands and notifications sit in
 * maps keyed by id, and command ranges sit in a list searched in the order added. Setters and
 * finders share the registry with no locking. The name tables serve the frame's log lines and are
 * checked against their enums' counts at compile time.
 */
#include "shell/frame/FrameExtensions.h"

#include <array>
#include <map>
#include <vector>

namespace shell {

namespace {

// A handler for ids first to last inclusive, since FindFrameCommand tests both ends.
struct CommandRange {
    int first;
    int last;
    FrameCommandFn fn;
};

struct Extensions {
    std::array<FrameEntry, static_cast<size_t>(FrameOp::Count)> entries;
    std::array<FrameCreatorFn, static_cast<size_t>(PageCreator::Count)> creators;
    std::array<FrameHookFn, static_cast<size_t>(FrameHook::Count)> hooks;
    std::map<int, FrameCommandFn> commands;
    std::vector<CommandRange> ranges;
    // Keyed by control id and code together, so 3001 with RClick and 3001 with DblClk are separate
    // handlers.
    std::map<std::pair<int, FrameNotify>, FrameNotifyFn> notifications;
};

// A function-local static is built on first call, so setters run from other files' start-up code
// find it constructed whatever the order of static initialisation.
Extensions& Registry()
{
    static Extensions registry;
    return registry;
}

// Built from the same X-macro list as FrameOp, so the names follow the enum's order without being
// written twice.
constexpr const char* kOpNames[] = {
#define QUILLET_FRAME_OP_NAME(name) #name,
    QUILLET_FRAME_OPERATIONS(QUILLET_FRAME_OP_NAME)
#undef QUILLET_FRAME_OP_NAME
};
static_assert(std::size(kOpNames) == static_cast<size_t>(FrameOp::Count));

// Written out by hand, so the order must match PageCreator; the static_assert below checks only
// the count, not the order.
constexpr const char* kCreatorNames[] = {
    "CreateSmsRecipientList", "CreateSmsContentEdit",   "CreateColorRecipientList",
    "CreateColorContentEdit", "CreateContactList",      "CreateGroupTree",
    "CreateSendDatePicker",   "CreateChildSendAmountDatePickers", "CreateSendSuccRateDatePickers",
    "CreateSentReportList",   "CreateReceivedSmsList",  "CreateTimedSmsList",
    "CreateChildAccountList", "CreatePayInfoList",      "CreateOnlineHelpLists",
};
static_assert(std::size(kCreatorNames) == static_cast<size_t>(PageCreator::Count));

// Hand-written like the creator names, so it must follow FrameHook's order; only the count is
// checked.
constexpr const char* kHookNames[] = {
    "ApplyOemBranding",  "AddTrayIcon",   "StartLoginNotice",  "RemoveTrayIcon",
    "UpdateTrayTip",     "RunBlacklistManager", "RunAreaLookup", "RunSystemSettings",
    "RunPhraseLibrary",  "FillSystemNotices",   "RefreshAfterRestore", "PopupListPick",
    "MinimizeWindow",
};
static_assert(std::size(kHookNames) == static_cast<size_t>(FrameHook::Count));

} // namespace

// Indexes with no range check, so op must be below FrameOp::Count; the two name functions below
// keep the same rule.
const char* FrameOpName(FrameOp op)
{
    return kOpNames[static_cast<size_t>(op)];
}

const char* PageCreatorName(PageCreator creator)
{
    return kCreatorNames[static_cast<size_t>(creator)];
}

const char* FrameHookName(FrameHook hook)
{
    return kHookNames[static_cast<size_t>(hook)];
}

void SetFrameEntry(FrameOp op, FrameEntry entry)
{
    Registry().entries[static_cast<size_t>(op)] = std::move(entry);
}

void SetPageCreator(PageCreator creator, FrameCreatorFn fn)
{
    Registry().creators[static_cast<size_t>(creator)] = std::move(fn);
}

// An empty function erases the id rather than storing an empty entry, so FindFrameCommand then
// falls through to the ranges for that id.
void SetFrameCommand(int id, FrameCommandFn fn)
{
    if (fn)
        Registry().commands[id] = std::move(fn);
    else
        Registry().commands.erase(id);
}

// A range is known by its exact bounds: setting 42000-52000 again replaces that entry and moves it
// to the end, while an overlapping 42000-45000 is added beside it, and whichever comes first in
// the list wins.
void SetFrameCommandRange(int first, int last, FrameCommandFn fn)
{
    auto& ranges = Registry().ranges;
    std::erase_if(ranges, [&](const CommandRange& r) { return r.first == first && r.last == last; });
    if (fn)
        ranges.push_back({first, last, std::move(fn)});
}

void SetFrameNotify(int controlId, FrameNotify code, FrameNotifyFn fn)
{
    auto& map = Registry().notifications;
    if (fn)
        map[{controlId, code}] = std::move(fn);
    else
        map.erase({controlId, code});
}

void SetFrameHook(FrameHook hook, FrameHookFn fn)
{
    Registry().hooks[static_cast<size_t>(hook)] = std::move(fn);
}

// Assigning a fresh Extensions drops every function, so pointers and references the finders
// returned before no longer refer to live entries.
void ClearFrameExtensions()
{
    Registry() = Extensions{};
}

// Returns the slot itself, an empty function when nothing was set, so the caller must test it
// before calling.
const FrameEntry& FindFrameEntry(FrameOp op)
{
    return Registry().entries[static_cast<size_t>(op)];
}

const FrameCreatorFn& FindPageCreator(PageCreator creator)
{
    return Registry().creators[static_cast<size_t>(creator)];
}

// An exact id wins over any range: with 42100 set alone and 42000-52000 as a range, 42100 gets its
// own handler and 42101 the range's.
const FrameCommandFn* FindFrameCommand(int id)
{
    const Extensions& r = Registry();
    if (auto it = r.commands.find(id); it != r.commands.end())
        return &it->second;
    for (const CommandRange& range : r.ranges)
        if (id >= range.first && id <= range.last)
            return &range.fn;
    return nullptr;
}

const FrameNotifyFn* FindFrameNotify(int controlId, FrameNotify code)
{
    const auto& map = Registry().notifications;
    auto it = map.find({controlId, code});
    return it == map.end() ? nullptr : &it->second;
}

const FrameHookFn& FindFrameHook(FrameHook hook)
{
    return Registry().hooks[static_cast<size_t>(hook)];
}

} // namespace shell
