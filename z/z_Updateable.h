#pragma once

namespace z
{

// An object that the application's frame step calls at its own pace. Register it with
// z::App::AddUpdateable; the frame step (main thread) calls Update when interval milliseconds
// have passed since lastUpdate, or every frame when interval is 0 or less. Not owned by the
// application: a derived destructor unregisters itself unless z::App::IsExiting().
class Updateable
{
public:
    // Called with the object's own interval; must not add or remove updateables.
    virtual void Update(double interval) = 0;

    double GetInterval() const { return interval; }
    void SetInterval(double milliseconds) { interval = milliseconds; }
    // On the z::GetMilliseconds clock; the frame step writes it before each Update.
    double GetLastUpdate() const { return lastUpdate; }
    void SetLastUpdate(double milliseconds) { lastUpdate = milliseconds; }

protected:
    Updateable() = default;
    ~Updateable() = default;
    Updateable(const Updateable&) = default;
    Updateable& operator=(const Updateable&) = default;

private:
    double lastUpdate = 0.0;
    double interval = 0.0;
};

}
