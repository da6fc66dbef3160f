#pragma once

namespace orvex {
// Permission bits of every System V object this system creates: owner and
// group only. The objects hold the whole configuration (secrets included) and
// carry every change request; the camera's processes share one user.
inline constexpr int kIpcMode = 0660;
}  // namespace orvex
