// Messages for the desktop application's shell window, sent as one line on
// its local socket: the message's name and two parameters ("<name> 0 0").
#pragma once

// Brings the running application to the front.
inline constexpr const char* kActivateMessage = "EE7746BD-D0C0-4b73-A56B-F095D7B40F6D";
// The virtual camera has ended its link: back to local mode.
inline constexpr const char* kLinkClosedMessage = "B93D3936-1631-4687-9872-60470301A76D";
// How long a sender waits for the shell window's answer.
inline constexpr unsigned kLinkClosedWaitMs = 2000;
