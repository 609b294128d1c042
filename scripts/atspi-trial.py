#!/usr/bin/python3
# Drives a running SatLauncher through the accessibility bus as a screen
# reader does: logs in by the fields' accessible names, opens every menu page
# by its radio button's "Toggle" action, and lists the page each one shows
# and every edit, list or drop-down there that a screen reader cannot name.
# A by-hand check, not part of make test. Needs python3-pyatspi; run it in the
# launcher's session bus with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 set for the
# launcher, for example:
#   dbus-run-session -- bash -c 'Xvfb :59 & export DISPLAY=:59 \
#     QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; ./scripts/run.sh & sleep 5; \
#     scripts/atspi-trial.py CAPTAIN 1234'
# Exit code 1 when a page did not follow its button or a field has no name.
import sys
import time

import pyatspi

FIELDS = ('text', 'password text', 'combo box', 'table', 'list', 'list box', 'spin button', 'tree table')


def launcher():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app and app.name == 'SatLauncher':
            return app
    sys.exit('no SatLauncher on the accessibility bus')


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child and showing(child):
            yield from walk(child)


def find(root, role, name):
    return next((a for a in walk(root) if a.getRoleName() == role and a.name == name), None)


def act(acc, name):
    actions = acc.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == name:
            actions.doAction(i)
            return
    raise RuntimeError(f'{acc.getRoleName()} {acc.name!r} has no action {name}')


def labelled(acc):
    # A drop-down says its value as its name; its label comes by relation.
    return any(r.getRelationType() == pyatspi.RELATION_LABELLED_BY for r in acc.getRelationSet())


def pages(window):
    return [window.getChildAtIndex(i) for i in range(window.childCount)
            if window.getChildAtIndex(i).getRoleName() == 'filler' and showing(window.getChildAtIndex(i))]


def main():
    user, password = (sys.argv[1:3] + ['CAPTAIN', '1234'][len(sys.argv[1:3]):])
    app = launcher()
    window = app.getChildAtIndex(0)
    if find(app, 'push button', 'LOGIN'):
        find(app, 'text', 'User name').queryEditableText().setTextContents(user)
        find(app, 'password text', 'Password').queryEditableText().setTextContents(password)
        act(find(app, 'push button', 'LOGIN'), 'Press')
        time.sleep(3)
    menu = find(app, 'panel', 'MENU')
    buttons = [menu.getChildAtIndex(i) for i in range(menu.childCount) if showing(menu.getChildAtIndex(i))]
    faults = 0
    for button in buttons[1:] + buttons[:1]:
        act(button, 'Toggle')
        time.sleep(1.0)
        checked = [b.name for b in buttons if b.getState().contains(pyatspi.STATE_CHECKED)]
        titles = []
        unnamed = []
        for page in pages(window):
            labels = [a for a in walk(page) if a.getRoleName() == 'label']
            titles.append(labels[0].name if labels else '?')
            unnamed += [a.getRoleName() for a in walk(page)
                        if a.getRoleName() in FIELDS and not a.name and not labelled(a)]
        # A page's title may be longer than its button ("USER REGISTRATION").
        follows = checked == [button.name] and len(titles) == 1 and titles[0].startswith(button.name)
        faults += (not follows) + len(unnamed)
        print(f'{button.name:16} checked={checked} shown={titles} unnamed={unnamed}'
              f'{"" if follows else "  <- page and menu disagree"}')
    for acc in walk(window):
        if acc.getRoleName() in FIELDS and not acc.name and not labelled(acc):
            print(f'outside the pages: unnamed {acc.getRoleName()}')
            faults += 1
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
