/*
 * Builds a stepper row: each bound is set, then SetValue re-applies the current value; the step is
 * 1, and the row tree keeps the widget after release.
 */
#include "BVEditorPanelBase.h"

#include "z_GUIStepper.h"

z::GUIStepper<int>* BVEditorPanelBase::AddIntStepperRow(const std::string& label, int min, int max)
{
    auto* stepper = new z::GUIStepper<int>();
    stepper->min = min;
    stepper->SetValue(stepper->value);
    stepper->max = max;
    stepper->SetValue(stepper->value);
    stepper->step = 1;
    AddPropertyRow(label, stepper);
    stepper->release();
    return stepper;
}
