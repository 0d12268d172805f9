#pragma once
// What the address book puts into the main window. The program calls this once at start-up,
// before the main window is made, on the UI thread.
namespace addressbook {

// The address-book page (its tree, list, paging, searches and contact commands), the blacklist
// manager (navigation item 1) and the number area look-up (tools menu 32802).
void RegisterFramePages();

} // namespace addressbook
