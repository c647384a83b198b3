#pragma once
#include "z_RefCounted.h"

#include <Poco/Dynamic/Var.h>

#include <map>
#include <string>

namespace z
{

// A request or announcement posted to a NotificationQueue and handled later on the thread that
// dispatches it. Reference-counted: the poster's reference passes to the queue. The named
// properties are free-form values a poster may attach; the framework neither sets nor reads them.
class Notification : public RefCounted
{
public:
    using Properties = std::map<std::string, Poco::Dynamic::Var>;

    Notification();
    ~Notification() override;

    Properties& GetProperties();
    const Properties& GetProperties() const;

private:
    Properties properties;
};

}
