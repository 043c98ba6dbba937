#!/usr/bin/env python3
"""Writes the built-in culture text resources: UTF-16LE with a byte-order mark, one
key=text line each, CR LF between lines and none after the last. Run it from any folder;
the files land next to this script."""

import pathlib

KEYS_AND_TEXTS = [
    ("Common_Ok", "&OK", "确定"),
    ("Common_Cancel", "&Cancel", "取消"),
    ("App_DoYouWantToCheckUpdate", "Please click OK to check update for Pellavo.",
     '请点击"确定"查看Pellavo更新.'),
    ("MainWindow_Menu_OpenFileLocation", "Open File Location ...", "打开文件位置 ..."),
    ("MainWindow_Menu_ShowToolTip", "Show Tooltip", "显示提示"),
    ("MainWindow_Menu_Properties", "Properties ...", "属性 ..."),
    ("MainWindow_Menu_DeleteShortcut", "Delete Shortcut", "删除此快捷方式"),
    ("MainWindow_Menu_GroupIconStyle", "Icon Style", "图标"),
    ("MainWindow_Menu_GroupIconStyleLarge", "Large", "大图标"),
    ("MainWindow_Menu_GroupIconStyleLargeWithText", "Large With Text", "大图标和文字"),
    ("MainWindow_Menu_GroupIconStyleSmall", "Small", "小图标"),
    ("MainWindow_Menu_GroupBackground", "Background", "背景"),
    ("MainWindow_Menu_DeleteGroup", "Delete Group", "删除组"),
    ("MainWindow_Menu_Options", "Options ...", "选项 ..."),
    ("MainWindow_Menu_About", "About ...", "关于 ..."),
    ("MainWindow_Menu_ExitApplication", "Exit Application", "退出程序"),
    ("MainWindow_Btn_AddNewGroup", "Add a new group", "添加新组"),
    ("MainWindow_Btn_EnableOrDisableAutoHide", "Enable/disable auto hide", "启用或禁用自动隐藏"),
    ("MainWindow_AddNewGroupTip", 'Please click the "+" button to create a new group.',
     '请先点击"+"创建一个组'),
    ("Options_Form_Title", "Options", "选项"),
    ("Options_Tab_General", "General", "常用"),
    ("Options_Tab_General_LbFloatingButton", "Floating Button's Visible Height", "浮动按钮可见高度"),
    ("Options_Tab_General_ChkAutoStart", "Auto start when user logs on Windows",
     "当用户登录到Windows时自动启动"),
    ("Options_Tab_About", "About", "关于"),
    ("MainWindow_Menu_Undo", "Undo", "撤销"),
    ("MainWindow_Menu_RenameGroup", "Rename Group ...", "重命名组 ..."),
    ("MainWindow_EmptyGroupTip", "Drag files or applications here", "将文件或应用程序拖到这里"),
    ("MainWindow_Msg_UndoGone", "The deleted item is no longer in the Trash and cannot be restored.",
     "已删除的项目已不在回收站中，无法恢复。"),
    ("MainWindow_Msg_UndoFailed",
     "The deleted item cannot be restored: its old place is taken or cannot be written.",
     "无法恢复已删除的项目：它原来的位置已被占用或无法写入。"),
    ("Options_Tab_General_LbHotkey", "Hotkey to show the panel", "显示面板的热键"),
    ("Options_Tab_General_HotkeyHeld", "Another program already uses this hotkey.",
     "其他程序已在使用此热键。"),
    ("Options_Tab_General_HotkeyUnusable", "This key cannot be a hotkey; add Ctrl, Alt or Meta.",
     "此按键不能用作热键；请加上 Ctrl、Alt 或 Meta。"),
    ("Options_Tab_General_HotkeyNotAvailable", "Hotkeys are not available on this desktop.",
     "此桌面不支持热键。"),
    ("MainWindow_Accessible_GroupName", "Group %1", "第 %1 组"),
    ("MainWindow_Accessible_GroupShortcuts", "Shortcuts: %1", "快捷方式：%1"),
    ("MainWindow_Accessible_PanelOneGroup", "Pellavo, 1 group", "Pellavo，1 个组"),
    ("MainWindow_Accessible_PanelGroups", "Pellavo, %1 groups", "Pellavo，%1 个组"),
    ("MainWindow_Accessible_QueryField", "Find shortcuts", "查找快捷方式"),
    ("MainWindow_Accessible_OneMatch", "%1, 1 match", "%1，1 个匹配"),
    ("MainWindow_Accessible_Matches", "%1, %2 matches", "%1，%2 个匹配"),
    ("MainWindow_Accessible_NoMatch", "No match", "没有匹配"),
    ("MainWindow_Accessible_QueryCleared", "Query cleared", "查询已清除"),
    ("MainWindow_Accessible_PanelHidden", "Panel hidden", "面板已隐藏"),
    ("MainWindow_Accessible_Application", "Application", "应用程序"),
    ("MainWindow_Accessible_Folder", "Folder", "文件夹"),
    ("MainWindow_Accessible_AdMenu", "Opens a menu of more programs", "打开更多程序的菜单"),
    ("Options_Tab_General_HotkeyPending", "Waiting for the desktop to bind this hotkey.",
     "正在等待桌面绑定此热键。"),
    ("Options_Tab_General_HotkeyDeclined", "The desktop did not bind this hotkey.",
     "桌面没有绑定此热键。"),
    ("Options_Tab_General_HotkeyXOnly",
     "On Wayland this hotkey works only while an X11 window has the focus. To show the panel "
     "from anywhere, bind a key to the command pellavo --toggle in your desktop's keyboard "
     "settings.",
     "在 Wayland 下，此热键仅在 X11 窗口获得焦点时有效。若要在任何地方显示面板，请在桌面的"
     "键盘设置中为命令 pellavo --toggle 绑定一个按键。"),
    ("Options_Tab_General_HotkeyBoundAs",
     "The desktop binds %1 to show the panel; its shortcut settings change it.",
     "桌面将 %1 绑定为显示面板的热键；可在桌面的快捷键设置中更改。"),
]


def write(path: pathlib.Path, column: int) -> None:
    text = "\r\n".join(f"{entry[0]}={entry[column]}" for entry in KEYS_AND_TEXTS)
    path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))


def main() -> None:
    folder = pathlib.Path(__file__).resolve().parent
    write(folder / "CULTURETEXT", 1)
    write(folder / "CULTURETEXT_ZH_CN", 2)


if __name__ == "__main__":
    main()
