#pragma once
// What the file-operation handlers take from their context: only elements the view still has.

#include "client/ui_reply.h"
#include "drive/DiskView.h"
#include "drive/RequestContexts.h"

#include <optional>
#include <string>

// The item of the context's element; null when the view no longer shows that element.
TMYFILEINFO* LiveItemOf(const FileOpContext& context);
// The context's edit control when the view still has it, else null.
DuiLib::CControlUI* LiveEditOf(const FileOpContext& context);
// The text typed into the edit control; none when the control is gone.
std::optional<std::wstring> EditTextOf(const FileOpContext& context);

// Starts a folder over: reset, its first page asked for again through its tree node, shown.
void RefreshFolder(IDiskView& view, TMYFILEINFO& folder);
// The same for the view's recycle bin, when it has one.
void RefreshTrash(IDiskView& view);
void ResetTrash(IDiskView& view);

// Handlers whose context the view issued without one.
inline IDiskView* ViewOf(void* context) { return BorrowedContext<IDiskView>(context); }
