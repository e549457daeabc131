/*
 * Does nothing and answers false to each question, so callers can use the watch without platform
 * checks.
 */
#include "platform/window/x_window.h"

void XWindowWatch::prepare_for_video() {}
XWindowWatch::XWindowWatch(SDL_Window*) {}
void XWindowWatch::take_system_event(SDL_SysWMmsg const&) {}
bool XWindowWatch::covered() const { return false; }
bool XWindowWatch::destroyed() const { return false; }
bool XWindowWatch::display_lost() const { return false; }
void XWindowWatch::before_destruction() {}
