// The canvas's context menus: the Edit menu with its submenus over a control, the editor's Create
// menu over empty space, and what their items do.
#include "BVEditorControlSurfaceView.h"

#include "BVCanvasHost.h"
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorShell.h"
#include "BVEnumTexts.h"
#include "BVGroupNotification.h"
#include "BVMessageClipboardNotification.h"
#include "BVSelection.h"
#include "BVUngroupNotification.h"

#include "z_GUI.h"
#include "z_GUIMenu.h"
#include "z_NotificationHelper.h"
#include "z_NotificationQueue.h"

#include <Poco/Exception.h>

namespace
{

using EditorMenuHandler = z::EventHandler<BVEditorControlSurfaceView, z::VoidEventArg>;

// Every menu built here sends its choice to OnMenuItem, which tells the menus apart by comparing
// the sender pointer.
z::GUIMenu* NewMenu(const char* menuName, BVEditorControlSurfaceView* canvas)
{
    auto* menu = new z::GUIMenu();
    menu->name = menuName;
    menu->itemChosenEvent.AddHandler(EditorMenuHandler(canvas, &BVEditorControlSurfaceView::OnMenuItem));
    return menu;
}

// The name of the menu's last chosen item; empty when none was.
std::string ChosenName(const z::GUIMenu& menu)
{
    // The highlighted item is read as the chosen one; a negative index gives an empty name, which
    // matches no branch.
    const int index = menu.GetHighlightedItem();
    return index < 0 ? std::string() : menu.GetItemName(std::size_t(index));
}

}

// For each item, the third argument of AddItem is the name OnMenuItem compares, and the second is
// a submenu to open, if any.
void BVEditorControlSurfaceView::BuildMenus()
{
    arrangeMenu = NewMenu("arrange", this);
    arrangeMenu->AddItem("Bring to Front", nullptr, "bring_to_front");
    arrangeMenu->AddItem("Move Forward", nullptr, "move_forward");
    arrangeMenu->AddItem("Move Backward", nullptr, "move_backward");
    arrangeMenu->AddItem("Send to Back", nullptr, "send_to_back");

    alignMenu = NewMenu("align", this);
    alignMenu->AddItem("Left", nullptr, "left");
    alignMenu->AddItem("Center", nullptr, "center");
    alignMenu->AddItem("Right", nullptr, "right");
    alignMenu->AddSeparator("");
    alignMenu->AddItem("Top", nullptr, "top");
    alignMenu->AddItem("Middle", nullptr, "middle");
    alignMenu->AddItem("Bottom", nullptr, "bottom");

    distributeMenu = NewMenu("distribute", this);
    distributeMenu->AddItem("Horizontal", nullptr, "horizontal");
    distributeMenu->AddItem("Vertical", nullptr, "vertical");

    messagesKindMenu = NewMenu("messages_kind", this);
    messagesKindMenu->SetWidth(95.0f);
    messagesKindMenu->AddItem("All", nullptr, "all");
    messagesKindMenu->AddSeparator("");
    messagesKindMenu->AddItem("MIDI", nullptr, "midi");
    messagesKindMenu->AddItem("OSC", nullptr, "osc");
    messagesKindMenu->AddItem("LOCAL", nullptr, "local");
    messagesKindMenu->AddItem("GAMEPAD", nullptr, "gamepad");

    messagesOperationMenu = NewMenu("messages_operation", this);
    messagesOperationMenu->SetWidth(95.0f);
    // All four operations open the same kind menu. The choice then arrives from messagesKindMenu,
    // and OnMenuItem reads the operation from this menu's highlighted item.
    messagesOperationMenu->AddItem("Cut", messagesKindMenu, "cut");
    messagesOperationMenu->AddItem("Copy", messagesKindMenu, "copy");
    messagesOperationMenu->AddItem("Paste", messagesKindMenu, "paste");
    messagesOperationMenu->AddItem("Delete", messagesKindMenu, "delete");

    const std::string ctrl = "Ctrl";
    const std::string shift = "Shift";
    const std::string join = "+";
    editMenu = NewMenu("edit", this);
    // A disabled title at index 0 with an empty name, so choosing it has no effect.
    editMenu->AddItem("Edit...", nullptr, "");
    editMenu->SetItemEnabled(std::size_t(0), false);
    editMenu->AddSeparator("");
    // The shortcut text is only a label; this menu handles no keys. Ungroup's label is built as
    // "Shift+Ctrl+G".
    editMenu->AddItemWithShortcut("Cut", ctrl + "+X", "cut");
    editMenu->AddItemWithShortcut("Copy", ctrl + "+C", "copy");
    editMenu->AddItemWithShortcut("Paste", ctrl + "+V", "paste");
    editMenu->AddItem("Delete", nullptr, "delete");
    editMenu->AddSeparator("");
    editMenu->AddItem("Messages", messagesOperationMenu, "");
    editMenu->AddSeparator("");
    editMenu->AddItemWithShortcut("Group", ctrl + "+G", "group");
    editMenu->AddItemWithShortcut("Ungroup", shift + join + ctrl + "+G", "ungroup");
    editMenu->AddItem("Edit Container", nullptr, "descend");
    editMenu->AddSeparator("");
    editMenu->AddItem("Arrange", arrangeMenu, "arrange");
    editMenu->AddItem("Align", alignMenu, "align");
    editMenu->AddItem("Distribute", distributeMenu, "distribute");
    editMenu->AddSeparator("");
    editMenu->AddItem("Lock", nullptr, "lock");
}

// Chooses between the Edit menu over an unlocked control and the host's Create menu elsewhere; a
// locked control counts as empty space.
void BVEditorControlSurfaceView::ShowContextMenu(const std::vector<z::Pointer>& pointers)
{
    BVDocument* shown = document.Get();
    z::GUI* gui = GetGUI();
    if (pointers.empty() || !shown)
        return;
    const z::Pointer& pointer = pointers.front();
    // The press point is stored here because the Create menu inserts the new control at pressPoint
    // when an item is chosen.
    pressPosition = FromRoot(pointer.x, pointer.y);
    pressPoint = ToContainer(pressPosition);
    const z::Rectangle<float> anchor(pointer.x, pointer.y, 0.0f, 0.0f);

    Poco::AutoPtr<BVControl> hit = FindControlInEditContainer(pressPoint, true);
    if (hit)
    {
        // The items are enabled from state at opening time: Paste needs a non-empty control
        // clipboard, Group needs two or more selected, and Ungroup and Edit Container depend on
        // the control under the pointer.
        editMenu->SetItemEnabled("paste", !BVEditorShell::Get().GetControlClipboard().GetControls().empty());
        editMenu->SetItemEnabled("ungroup", hit->IsContainer());
        editMenu->SetItemEnabled("group", shown->selection.GetControls().size() >= 2);
        editMenu->SetItemEnabled("descend", hit->IsGroupOrPager());
        if (gui)
            gui->ShowPopup(editMenu, this, anchor, 1, false);
        return;
    }
    // The Create menu is owned by the host. TakeCreateMenu routes its choice to this canvas's
    // handler before the menu is shown.
    BVCanvasHost& editor = GetHost();
    z::GUIMenu* create = editor.GetCreateMenu();
    BVControl* container = GetEditContainer();
    // Ascend items show only inside a group or pager below the root, where ExitContainer has a
    // level to go up.
    const bool ascend = container != shown->root.get() && container->IsGroupOrPager();
    create->SetItemVisible("ascend_sep", ascend);
    create->SetItemVisible("ascend", ascend);
    editor.TakeCreateMenu(EditorMenuHandler(this, &BVEditorControlSurfaceView::OnMenuItem));
    if (gui)
        gui->ShowPopup(create, this, anchor, 1, false);
}

// Always returns true. A chosen name that matches no branch does nothing, and this covers submenu
// parents and items with empty names.
bool BVEditorControlSurfaceView::OnMenuItem(const void* sender, const z::VoidEventArg&)
{
    const auto* menu = static_cast<const z::GUIMenu*>(sender);
    if (!menu)
        return true;
    const std::string item = ChosenName(*menu);
    z::NotificationQueue& notifications = BVEditorShell::Get().GetNotificationQueue();

    if (menu == GetHost().GetCreateMenu())
    {
        if (item == "ascend")
            ExitContainer();
        else
        {
            const int index = menu->GetHighlightedItem();
            // The new control's type comes from the item's visible text, not its name.
            const std::string text = index < 0 ? std::string() : menu->GetItemText(std::size_t(index));
            // A text that names no type reads as BOX.
            const int type = ControlTypeFromString(text);
            documentView->InsertNewControl(BVControlType::Type(type), pressPoint.x, pressPoint.y);
        }
    }
    else if (menu == editMenu)
    {
        // The same codes as the message clipboard branch below: copy 0, paste 1, cut 2.
        if (item == "cut")
            notifications.Enqueue(new z::ClipboardNotification(2, std::string()));
        else if (item == "copy")
            notifications.Enqueue(new z::ClipboardNotification(0, std::string()));
        else if (item == "paste")
            notifications.Enqueue(new z::ClipboardNotification(1, std::string()));
        else if (item == "delete")
            notifications.Enqueue(new z::DeleteNotification());
        else if (item == "descend")
            EnterContainer();
        else if (item == "group")
            notifications.Enqueue(new BVGroupNotification());
        else if (item == "ungroup")
            notifications.Enqueue(new BVUngroupNotification());
        else if (item == "lock")
            Lock();
    }
    else if (menu == messagesKindMenu)
    {
        // Kind stays 0 for "all" and for any name that is not listed.
        int kind = 0;
        if (item == "midi")
            kind = 1;
        else if (item == "osc")
            kind = 2;
        else if (item == "local")
            kind = 3;
        else if (item == "gamepad")
            kind = 4;
        // Without a recognized operation the code stays -1 and no notification is sent.
        const std::string operation = ChosenName(*messagesOperationMenu);
        int code = -1;
        if (operation == "copy")
            code = 0;
        else if (operation == "paste")
            code = 1;
        else if (operation == "cut")
            code = 2;
        else if (operation == "delete")
            code = 3;
        if (code >= 0)
            notifications.Enqueue(new BVMessageClipboardNotification(unsigned(code), kind));
    }
    else if (menu == arrangeMenu)
    {
        if (item == "bring_to_front")
            documentView->BringToFront();
        else if (item == "move_forward")
            documentView->MoveForward();
        else if (item == "move_backward")
            documentView->MoveBackward();
        else if (item == "send_to_back")
            documentView->SendToBack();
    }
    else if (menu == alignMenu)
    {
        // Left/top pass 1, centre/middle pass 2 and right/bottom pass 3; distribute passes 0 for
        // horizontal and 1 for vertical.
        if (item == "left")
            documentView->AlignHorizontal(1);
        else if (item == "center")
            documentView->AlignHorizontal(2);
        else if (item == "right")
            documentView->AlignHorizontal(3);
        else if (item == "top")
            documentView->AlignVertical(1);
        else if (item == "middle")
            documentView->AlignVertical(2);
        else if (item == "bottom")
            documentView->AlignVertical(3);
    }
    else if (menu == distributeMenu)
    {
        if (item == "horizontal")
            documentView->Distribute(0);
        else if (item == "vertical")
            documentView->Distribute(1);
    }
    return true;
}

// Works on the shell's current document, not this view's, and throws when there is none.
void BVEditorControlSurfaceView::Lock()
{
    Poco::AutoPtr<BVDocument> current = BVEditorShell::Get().GetDocument();
    if (!current)
        throw Poco::NullPointerException("no current document to lock controls in");
    // The copy is taken before SelectNone, which empties the live selection that SetPropertyBool
    // would otherwise be given.
    const BVSelection copy(current->selection);
    documentView->SelectNone();
    documentView->SetPropertyBool(copy, "locked", true);
}
