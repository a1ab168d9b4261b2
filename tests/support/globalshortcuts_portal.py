'''python3-dbusmock template: the desktop portal's GlobalShortcuts interface, small.

CreateSession, ListShortcuts and BindShortcuts answer through a Request object's Response signal, as the
portal does. The desktop holds keys as trigger descriptions in its own words ("Ctrl+Alt+A"); parameters:
  held      {id: description} the desktop holds from an earlier run
  taken     preferred triggers another program holds: they come back without a key
  plasma527 true: behave as Plasma 5.27 does. CreateSession takes the keys of its "shortcuts" option (an id
            the desktop holds already keeps its key), and BindShortcuts changes nothing and answers the list.
            False (GNOME 48, Plasma 6): CreateSession ignores the option, BindShortcuts binds what it is given.
Tests press a key by letting the mock emit Activated (org.freedesktop.DBus.Mock.EmitSignal) and read the
calls with GetMethodCalls.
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
    mock.held = {str(k): str(v) for k, v in parameters.get('held', {}).items()}
    mock.plasma527 = bool(parameters.get('plasma527', False))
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


def _take(mock, shortcuts, keep_held):
    for shortcut_id, props in shortcuts:
        shortcut_id = str(shortcut_id)
        if keep_held and shortcut_id in mock.held:
            continue
        trigger = str(props.get('preferred_trigger', ''))
        mock.held[shortcut_id] = _in_words(trigger) if trigger and trigger not in mock.taken else ''


def _listed(mock):
    return dbus.Array([dbus.Struct((k, dbus.Dictionary({'description': dbus.String(k),
                                                       'trigger_description': dbus.String(v)}, signature='sv')),
                                   signature='sa{sv}') for k, v in sorted(mock.held.items())], signature='(sa{sv})')


@dbus.service.method(MAIN_IFACE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
def CreateSession(self, options, sender=None):
    session = f'/org/freedesktop/portal/desktop/session/{_sender_part(sender)}/{options["session_handle_token"]}'
    results = {'session_handle': dbus.String(session)}
    if self.plasma527:
        _take(self, options.get('shortcuts', []), keep_held=True)
        results['shortcuts'] = _listed(self)
    return _respond(self, sender, options['handle_token'], results)


@dbus.service.method(MAIN_IFACE, in_signature='oa{sv}', out_signature='o', sender_keyword='sender')
def ListShortcuts(self, session, options, sender=None):
    return _respond(self, sender, options['handle_token'], {'shortcuts': _listed(self)})


@dbus.service.method(MAIN_IFACE, in_signature='oa(sa{sv})sa{sv}', out_signature='o', sender_keyword='sender')
def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
    if not self.plasma527:
        self.held = {}
        _take(self, shortcuts, keep_held=False)
    return _respond(self, sender, options['handle_token'], {'shortcuts': _listed(self)})
