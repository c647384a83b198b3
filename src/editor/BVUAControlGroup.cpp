/*
 * Only copies the given container, page, selection and redo flag into its fields; the destructor
 * is defaulted here.
 */
#include "BVUAControlGroup.h"

#include "BVControl.h"

BVUAControlGroup::BVUAControlGroup(const Poco::AutoPtr<BVControl>& container, int page,
                                   const std::vector<Poco::AutoPtr<BVControl>>& selection, bool skipSelectionOnRedo)
    : container(container), page(page), selection(selection), skipSelectionOnRedo(skipSelectionOnRedo)
{
}

BVUAControlGroup::~BVUAControlGroup() = default;
