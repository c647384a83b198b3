#pragma once
#include "BVControlSurfaceView.h"

#include "z_Pointer.h"

#include <unordered_map>

class BVControl;

// Turns each control's pointer records of one frame into input: one pointer per control by its
// "pointerPriority", given to the script's onPointer or to the built-in behaviour of the
// control's type, keeping the value "touch" current. Stateless apart from a scratch map of the
// frame's grids; shared by the player and the editor canvas (which switches pager tabs with
// TouchPager). Created on first use, lives until the process exits; main thread only.
//
// Pointer selection and dispatch live in BVTouchHandler.cpp; the behaviours of each control
// type in BVTouchHandlerBehaviours.cpp.
class BVTouchHandler
{
public:
    static BVTouchHandler* GetInstance();

    BVTouchHandler(const BVTouchHandler&) = delete;
    BVTouchHandler& operator=(const BVTouchHandler&) = delete;

    // ---- Dispatch ----

    // The grids' "touch", then one record for each control that is not a grid. view gives
    // the assignment times scripts see as "created".
    void ProcessPointers(const BVControlPointerMap& controlPointers, const BVControlSurfaceView& view);
    // By "pointerPriority": 0 the pointer that came first, otherwise the newest.
    static const z::Pointer& SelectPointer(const BVControl& control, const BVControlPointers& records);
    // onPointer when the script takes it, else "touch" and the built-in behaviour.
    void ProcessControl(BVControl* control, const z::Pointer& record, double created);

    // ---- Built-in behaviours: the record in the control's frame space ----

    void TouchButton(BVControl* control, const z::Pointer& record);
    void TouchFader(BVControl* control, const z::Pointer& record);
    void TouchXY(BVControl* control, const z::Pointer& record);
    void TouchRadial(BVControl* control, const z::Pointer& record);
    void TouchEncoder(BVControl* control, const z::Pointer& record);
    void TouchRadar(BVControl* control, const z::Pointer& record);
    void TouchRadio(BVControl* control, const z::Pointer& record);
    void TouchPager(BVControl* control, const z::Pointer& record);

private:
    BVTouchHandler() = default;
    ~BVTouchHandler() = default;
    friend struct BVTouchHandlerHolder;

    // Pointers on a grid and its cells.
    static int CountGridPointers(const BVControl& grid);

    std::unordered_map<BVControl*, int> grids;
};
