'''python3-dbusmock template: the desktop portal's GlobalShortcuts interface, small.

CreateSession and BindShortcuts answer through a Request object's Response signal, as the portal does.
BindShortcuts confirms each shortcut with its preferred trigger in the desktop's words ("Ctrl+Alt+A"),
except the triggers named in the parameter "taken", which come back without one. Tests press a key by
letting the mock emit Activated (org.freedesktop.DBus.Mock.EmitSignal) and read the calls with
GetMethodCalls.
'''

import dbus
from dbusmock import mockobject
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.GlobalShortcuts'
SYSTEM_BUS = False

REQUEST_IFACE = 'org.freedesktop.portal.Request'
NAMES = {'CTRL': 'Ctrl', 'ALT': 'Alt', 'SHIFT': 'Shift', 'LOGO': 'Meta'}


def load(mock, parameters):
    mock.taken = [str(t) for t in parameters.get('taken', [])]
    mock.AddProperties(MAIN_IFACE, dbus.Dictionary({'version': dbus.UInt32(1)}, signature='sv'))


def _sender_part(sender):
    return sender[1:].replace('.', '_')


def _respond(mock, sender, token, results):
    path = f'/org/freedesktop/portal/desktop/request/{_sender_part(sender)}/{token}'
    if path not in mockobject.objects:
        mock.AddObject(path, REQUEST_IFACE, {}, [])

    def emit():
        mockobject.objects[path].EmitSignal(REQUEST_IFACE, 'Response', 'ua{sv}',
                                            [dbus.UInt32(0), dbus.Dictionary(results, signature='sv')])
        return False

    GLib.idle_add(emit)
    return dbus.ObjectPath(path)


def _in_words(trigger):
    parts = str(trigger).split('+')
    return '+'.join([NAMES.get(p, p) for p in parts[:-1]] + [parts[-1].upper()])


@dbus.service.method(MAIN_IFACE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
def CreateSession(self, options, sender=None):
    session = f'/org/freedesktop/portal/desktop/session/{_sender_part(sender)}/{options["session_handle_token"]}'
    return _respond(self, sender, options['handle_token'], {'session_handle': dbus.String(session)})


@dbus.service.method(MAIN_IFACE, in_signature='oa(sa{sv})sa{sv}', out_signature='o', sender_keyword='sender')
def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
    bound = []
    for shortcut_id, props in shortcuts:
        answer = {'description': dbus.String(props.get('description', ''))}
        trigger = props.get('preferred_trigger', '')
        if trigger and str(trigger) not in self.taken:
            answer['trigger_description'] = dbus.String(_in_words(trigger))
        bound.append(dbus.Struct((shortcut_id, dbus.Dictionary(answer, signature='sv')), signature='sa{sv}'))
    return _respond(self, sender, options['handle_token'],
                    {'shortcuts': dbus.Array(bound, signature='(sa{sv})')})
