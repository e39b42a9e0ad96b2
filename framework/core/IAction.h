#pragma once

namespace Core::Interfaces {

/// Marker of components whose public callback lists join the event hub's catalogue of
/// named events (found through their reflection tables).
class IAction {
 public:
  virtual ~IAction() = default;
};

}  // namespace Core::Interfaces
