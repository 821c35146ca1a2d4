TolvarForm 1
Begin TOLVAR.TolvarCtrl.1 Tolvar1
   FixBackColor    =   12648447
   FixForeColor    =   8388608
   EditCurColor    =   16711680
   TextEncode      =   1
   PopupMenu       =   -1  'True
   UndoMaxCnt      =   64
   UndoBufSize     =   4
End
