// The application base class: the platform calls Create once before the first
// frame, Update at the update rate and Render once per frame. Results are ignored.
#pragma once

namespace platform {

class App {
 public:
  virtual ~App() = default;
  virtual int Create() { return 0; }
  virtual int Update() { return 0; }
  virtual int Render() { return 0; }
};

}  // namespace platform
