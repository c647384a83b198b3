#pragma once
#include "BVRouter.h"

#include "../z/z_RefCounted.h"

// One open document: a control tree with its router. Reference-counted; main thread only.
// So far it only carries the router that controls reach through the current document.
class BVDocument : public z::RefCounted
{
public:
    BVRouter& GetRouter()
    {
        return router;
    }

private:
    BVRouter router;
};
