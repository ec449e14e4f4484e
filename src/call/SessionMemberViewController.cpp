/*
 * Sets a fixed title on load; its number is literal text.
 */
#include "call/SessionMemberViewController.h"

void SessionMemberViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle("成员(10)");
}
